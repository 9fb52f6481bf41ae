#pragma once

#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// AAC-LC through libavcodec's native encoder, handing out ADTS frames: each call takes one
// AAC frame of samples (1024 per channel, interleaved, 16, 24 or 32 bits) and gives back the
// frame that came out, or nothing while the encoder is still filling its delay. No mid/side
// coding; the bandwidth follows the bit rate, held below half the sample rate. Diagnostics go
// to standard output. Created on the stream engine's caller, used on its worker thread.
class AACEncoder
{
public:
    struct EncodedAudio
    {
        int size = 0;               // bytes produced; 0 during the delay; -1 on failure
        std::shared_ptr<char> data; // the encoder's output buffer; null on failure
    };

    AACEncoder(int sampleRate, int channels, int bitrate, int bytesPerSample);
    ~AACEncoder();

    AACEncoder(const AACEncoder&) = delete;
    AACEncoder& operator=(const AACEncoder&) = delete;

    // Samples over all channels that one call takes: 1024 × channels.
    unsigned long inputSamples() const { return inputSampleCount; }
    // The largest output of one call.
    unsigned long maxOutputBytes() const { return maxOutputByteCount; }

    EncodedAudio encode(int samples, const char* input);
    // The MPEG-4 AudioSpecificConfig (2 bytes for AAC-LC), copied into the output buffer.
    EncodedAudio decoderSpecificInfo();

private:
    bool open(int sampleRate, int channels, int bitrate);
    void fillInputFrame(int samples, const char* input);
    int receiveAdtsFrame();

    AVCodecContext* handle = nullptr;
    AVFrame* inputFrame = nullptr;
    AVPacket* packet = nullptr;
    int bytesPerSample = 2;
    unsigned long inputSampleCount = 0;
    unsigned long maxOutputByteCount = 0;
    std::shared_ptr<char> outputBuffer;
};
