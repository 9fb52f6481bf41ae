#pragma once

#include "stream/AudioParams.h"
#include "stream/FFmpegRtmpStreamManager.h"

#include <QString>

// Small helpers shared by the engine's tests; test thread only.

// Registers "FFmpegRtmpStreamManager::Error" as the stream control does; once per process.
void registerEngineErrorMetaType();

// An rtmp:// address on 127.0.0.1 where nothing listens: every connection is refused.
QString refusingUrl();

// 44100 Hz signed 16-bit sound with `channels` channels and a 64 kbit/s AAC bit rate.
AudioParams microphoneParams(int channels = 2);

// The bounds every wait of the engine's tests keeps to.
constexpr int connectTimeoutMs = 15000;
constexpr int recordingTimeoutMs = 15000;
// librtmp gives up a connection whose server does not answer after 30 s.
constexpr int silentServerGiveUpMs = 45000;
