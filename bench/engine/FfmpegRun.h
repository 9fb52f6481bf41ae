#pragma once

#include "ChildProcess.h"

#include <string>

// The reference side of the benchmark: the ffmpeg program publishing the same raw pictures
// (through its standard input) and sound (through a named pipe), fed at real time, with the
// engine's x264 settings (veryfast, zerolatency, baseline, one thread, key frame every 25,
// constant rate factor under a VBV at the bit rate) and AAC mono at 48 kHz.
ChildProcess::Usage runFfmpegSide(const std::string& serverUrl, int seconds,
                                  const std::string& workFolder);
