#pragma once

#include <QSize>

class Config;
class QCameraViewfinderSettings;

// What a broadcast is started with besides the destination: the bit rates and the frame rate,
// decided afresh at every start from the capture mode, the quality choice and config.ini.

struct StreamBitrates
{
    int videoBitrate;
    int audioBitrate;
};

// The bit rates for a picture size and quality choice when config.ini names none.
StreamBitrates defaultStreamBitrates(QSize resolution, bool lowQuality);

// The defaults, each replaced by "videoBitrate" or "audioBitrate" when config.ini sets it.
StreamBitrates configuredStreamBitrates(const Config& config, QSize resolution, bool lowQuality);

// The frame rate announced to the engine: the middle of the capture's frame-rate range,
// truncated.
int streamFrameRate(const QCameraViewfinderSettings& videoSettings);
