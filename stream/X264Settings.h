#pragma once

#include <cstdint>

extern "C" {
#include <x264.h>
}

// The publisher's libx264 settings: preset "veryfast" with tuning "zerolatency" (no frame
// reordering, no look-ahead), one thread, a key frame at least every 25 pictures, constant
// rate factor held to `bitrateKbps` by the VBV, millisecond time base with variable frame
// durations, length-prefixed NAL units without repeated SPS/PPS, baseline profile. Fills
// `param`; false when libx264 refuses the preset or the profile.
bool makeX264Settings(int width, int height, int bitrateKbps, x264_param_t& param);
