#pragma once

// The kind of data a capture format carries. Cameras name their pixel layout, microphones
// deliver PCM; everything else (compressed formats) is Unsupported.
enum class MediaSubtype {
    Unsupported,
    YUY2,
    I420,
    IYUV,
    UYVY,
    YV12,
    RGB24,
    RGB32,
    ARGB32,
    PCM,
};

// The subtype's name as written in the log, for example "YUY2".
const char* mediaSubtypeName(MediaSubtype subtype);
