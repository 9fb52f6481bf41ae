/*
 * Holds the worker's pictures for one size and format. allocate builds a source frame, and when
 * the format is not I420 also a converter and a separate I420 frame; otherwise both pointers share
 * one frame. It also makes a packed buffer sized for Y plus two quarter-size chroma planes. The
 * caller fills sourceFrame, then convertAndPack converts and copies the planes into the packed
 * buffer.
 */
#include "stream/StreamPictureBuffers.h"

#include "app/FfmpegLog.h"
#include "stream/VideoConverter.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace {

// Rows of every plane follow one another without padding, as the packed picture expects.
constexpr int frameBufferAlignment = 1;

} // namespace

StreamPictureBuffers::StreamPictureBuffers()
    : logger("FFmpegRtmpStreamManager")
{
}

StreamPictureBuffers::~StreamPictureBuffers()
{
    release();
}

bool StreamPictureBuffers::allocate(int width, int height, int pixelFormat)
{
    // When a later step fails, whatever was already made stays until the next release or the
    // destructor.
    release();
    source = allocateFrame(width, height, pixelFormat);
    if (!source)
        return false;
    if (pixelFormat != AV_PIX_FMT_YUV420P) {
        converter = std::make_shared<VideoConverter>();
        if (!converter->init(width, height, pixelFormat, width, height, AV_PIX_FMT_YUV420P)) {
            logger.critical() << "Failed to init a video converter";
            return false;
        }
        converted = allocateFrame(width, height, AV_PIX_FMT_YUV420P);
        if (!converted)
            return false;
    } else {
        converted = source;
    }
    pictureWidth = width;
    pictureHeight = height;
    lumaSize = width * height;
    // For 640x480, luma is 307200 and each chroma plane is 320*240 = 76800, so the packed buffer
    // holds 460800 bytes. Odd sizes round chroma down.
    chromaSize = (width / 2) * (height / 2);
    packed.reset(new char[static_cast<size_t>(lumaSize + 2 * chromaSize)],
                 std::default_delete<char[]>());
    return true;
}

AVFrame* StreamPictureBuffers::allocateFrame(int width, int height, int pixelFormat)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame) {
        logger.critical() << "Failed to alloc a video frame";
        return nullptr;
    }
    frame->pts = 0;
    frame->width = width;
    frame->height = height;
    frame->format = pixelFormat;
    // With alignment 1, rows follow without padding, so each plane can be copied in one block.
    const int result = av_frame_get_buffer(frame, frameBufferAlignment);
    if (result < 0) {
        logFfmpegError("Could not allocate a frame buffer!", result);
        av_frame_free(&frame);
        return nullptr;
    }
    return frame;
}

void StreamPictureBuffers::release()
{
    // converted may be the very frame source points to; it is freed separately only when it is
    // distinct.
    if (converted && converted != source)
        av_frame_free(&converted);
    converted = nullptr;
    av_frame_free(&source);
    converter.reset();
    packed.reset();
    pictureWidth = 0;
    pictureHeight = 0;
    lumaSize = 0;
    chromaSize = 0;
}

bool StreamPictureBuffers::convertAndPack()
{
    // With no converter, converted is source itself, so packing reads the captured I420 planes
    // directly.
    if (converter
        && !converter->convert(source->data, source->linesize, converted->data,
                               converted->linesize)) {
        logger.critical() << "Failed to convert a video frame";
        return false;
    }
    char* target = packed.get();
    std::memcpy(target, converted->data[0], static_cast<size_t>(lumaSize));
    std::memcpy(target + lumaSize, converted->data[1], static_cast<size_t>(chromaSize));
    std::memcpy(target + lumaSize + chromaSize, converted->data[2],
                static_cast<size_t>(chromaSize));
    return true;
}
