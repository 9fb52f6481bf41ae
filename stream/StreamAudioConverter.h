#pragma once

#include "app/Logger.h"
#include "capture/MyAudioFrame.h"

#include <memory>

struct AVFrame;
class AudioResampler;

// Brings the captured sound blocks of one stream into the form the AAC encoder takes:
// 48000 Hz, one channel, signed 16-bit. Owned and used by the stream engine's worker thread
// only; made for each stream and released at its end.
class StreamAudioConverter
{
public:
    struct FrameDeleter
    {
        void operator()(AVFrame* frame) const;
    };
    using FramePointer = std::unique_ptr<AVFrame, FrameDeleter>;

    static constexpr int outChannels = 1;
    static constexpr int outSampleRate = 48000;
    static constexpr int outBytesPerSample = 2;
    static int outSampleFormat();

    StreamAudioConverter();
    ~StreamAudioConverter();

    // Makes a resampler when the captured format differs from the one sent. Logs and returns
    // false when it cannot be made.
    bool init(int inChannels, int inSampleRate, int inSampleFormat);
    void release();

    // The block as a frame of sound to send (it may hold no samples while the resampler fills
    // its delay). Null after a logged failure. A block too short to hold one sample of every
    // channel gives an empty frame.
    FramePointer convert(const MyAudioFrame& block);

    static uint64_t defaultChannelLayout(int channels);

private:
    FramePointer copyUnconverted(const MyAudioFrame& block, int samples);

    Logger logger;
    std::shared_ptr<AudioResampler> resampler;
    int inChannels = 0;
    int inSampleRate = 0;
    int inSampleFormat = -1;
};
