#pragma once

#include <QString>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

// The checked parameters of one stream, built by the engine's start on the caller's thread
// and handed whole to the engine's worker, which streams with its own copy.
struct EngineStreamSettings
{
    QString url;
    QString key;
    int width = 0;
    int height = 0;
    int fps = 0;
    int pixelFormat = AV_PIX_FMT_NONE;
    int videoBitrateKbps = 0;
    bool hasAudio = false;
    int inChannels = 0;
    int inSampleRate = 0;
    int inSampleSize = 0;
    int inSampleFormat = AV_SAMPLE_FMT_NONE;
    int audioBitrate = 0;
};
