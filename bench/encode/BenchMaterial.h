#pragma once

#include <cstdint>
#include <vector>

// Raw input made once before any timing: moving camera pictures in the capture's layout
// and 44100 Hz stereo microphone sound in 10 ms blocks, as the engine receives them.
struct BenchMaterial
{
    enum class Layout { Yuyv, I420 };

    static BenchMaterial make(int width, int height, Layout layout, int pictureCount);

    int width = 0;
    int height = 0;
    Layout layout = Layout::I420;
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<std::vector<int16_t>> soundBlocks; // 441 stereo frames each
};

constexpr int benchPictureIntervalMs = 40;
constexpr int benchSoundRate = 44100;
constexpr int benchSoundChannels = 2;
constexpr int benchSoundBlockFrames = 441;
