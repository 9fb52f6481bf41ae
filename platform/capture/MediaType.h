#pragma once

#include "platform/capture/MediaSubtype.h"

#include <cstdint>
#include <memory>

enum class MajorType { Unknown, Video, Audio };

// Which of the two format blocks of a MediaType is valid.
enum class FormatType { None, VideoInfo, WaveFormatEx };

struct CaptureRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A picture format: size in pixels, the frame interval in 100 ns units, and the source and
// target rectangles, which are empty for a whole picture.
struct VideoInfo
{
    int width = 0;
    int height = 0;
    int64_t avgTimePerFrame = 0;
    CaptureRect source;
    CaptureRect target;
};

// A sound format of interleaved PCM.
struct WaveFormat
{
    int channels = 0;
    int samplesPerSec = 0;
    int avgBytesPerSec = 0;
    int bitsPerSample = 0;
};

// One format of a capture device: the kind of data, its subtype and the format block.
struct MediaType
{
    MajorType majorType = MajorType::Unknown;
    MediaSubtype subtype = MediaSubtype::Unsupported;
    FormatType formatType = FormatType::None;
    VideoInfo video;
    WaveFormat wave;
};

using MediaTypeSharedPtr = std::shared_ptr<MediaType>;

MediaType makeVideoMediaType(MediaSubtype subtype, int width, int height, int64_t avgTimePerFrame);
MediaType makePcmMediaType(int channels, int samplesPerSec, int bitsPerSample = 16);

// Bytes of one whole picture of this format without row padding; 0 for formats the capture
// cannot size.
int64_t videoFrameBytes(const MediaType& type);
