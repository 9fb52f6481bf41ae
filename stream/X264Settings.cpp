#include "stream/X264Settings.h"

namespace {

// A key frame at least this often, so a viewer joining late waits at most this many pictures.
constexpr int maxPicturesBetweenKeyFrames = 25;

} // namespace

bool makeX264Settings(int width, int height, int bitrateKbps, x264_param_t& param)
{
    if (x264_param_default_preset(&param, "veryfast", "zerolatency") < 0)
        return false;
    param.i_threads = 1;
    param.i_width = width;
    param.i_height = height;
    param.i_csp = X264_CSP_I420;
    param.i_keyint_max = maxPicturesBetweenKeyFrames;
    param.i_log_level = X264_LOG_DEBUG;
    param.rc.i_rc_method = X264_RC_CRF;
    param.rc.i_bitrate = bitrateKbps;
    param.rc.i_vbv_max_bitrate = bitrateKbps;
    param.rc.i_vbv_buffer_size = bitrateKbps;
    param.b_repeat_headers = 0;
    param.b_annexb = 0;
    param.b_vfr_input = 1;
    param.i_timebase_num = 1;
    param.i_timebase_den = 1000;
    return x264_param_apply_profile(&param, "baseline") >= 0;
}
