#pragma once

#include <QByteArray>

#include <cstdint>

// The benchmark's camera and microphone: a 1280x720 YUYV picture that changes every frame
// (moving gradient and box, so the encoder has real work) and 100 ms blocks of 44100 Hz stereo
// signed 16-bit tone. The engine run and the ffmpeg run are fed the same bytes.
namespace SyntheticMedia {

constexpr int width = 1280;
constexpr int height = 720;
constexpr int fps = 30;
constexpr int sampleRate = 44100;
constexpr int channels = 2;
constexpr int blockMs = 100;
constexpr int pictureBytes = width * height * 2;
constexpr int samplesPerBlock = sampleRate * blockMs / 1000;
constexpr int blockBytes = samplesPerBlock * channels * 2;

// Writes picture number `frame` into `target` (pictureBytes bytes).
void fillPicture(uint8_t* target, int frame);
// Writes sound block number `block` into `target` (blockBytes bytes).
void fillSoundBlock(char* target, int block);

} // namespace SyntheticMedia
