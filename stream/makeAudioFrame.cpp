/*
 * Builds an FFmpeg audio frame from a sample format, channel mask, sample rate and sample count.
 * Sample storage is allocated only when the count is nonzero. On any failure the error is logged,
 * the frame is freed and null is returned, so the caller gets either a complete frame or nothing.
 */
#include "stream/makeAudioFrame.h"

#include "app/FfmpegLog.h"

#include <QDebug>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

AVFrame* makeAudioFrame(int sampleFormat, uint64_t channelLayout, int sampleRate, int nbSamples)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame) {
        qCritical() << "Error allocating an audio frame";
        return nullptr;
    }
    frame->format = sampleFormat;
    av_channel_layout_from_mask(&frame->ch_layout, channelLayout);
    frame->sample_rate = sampleRate;
    frame->nb_samples = nbSamples;
    if (nbSamples != 0) {
        // Alignment 0 lets FFmpeg pick the buffer alignment suited to the running CPU.
        const int result = av_frame_get_buffer(frame, 0);
        if (result < 0) {
            logFfmpegError("Error allocating an audio buffer", result);
            av_frame_free(&frame);
            return nullptr;
        }
    }
    return frame;
}
