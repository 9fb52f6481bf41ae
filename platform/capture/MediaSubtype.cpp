#include "platform/capture/MediaSubtype.h"

// Maps each subtype to its log name with one case per enumerator.
const char* mediaSubtypeName(MediaSubtype subtype)
{
    switch (subtype) {
    case MediaSubtype::Unsupported: return "Unsupported";
    case MediaSubtype::YUY2: return "YUY2";
    case MediaSubtype::I420: return "I420";
    case MediaSubtype::IYUV: return "IYUV";
    case MediaSubtype::UYVY: return "UYVY";
    case MediaSubtype::YV12: return "YV12";
    case MediaSubtype::RGB24: return "RGB24";
    case MediaSubtype::RGB32: return "RGB32";
    case MediaSubtype::ARGB32: return "ARGB32";
    case MediaSubtype::PCM: return "PCM";
    }
    // Reached only for a value outside the enumeration, such as one cast from an integer, which
    // logs as Unsupported.
    return "Unsupported";
}
