#pragma once

#include "app/Logger.h"

#include <memory>

struct AVFrame;
class VideoConverter;

// The stream engine's working pictures for one picture size and format: the captured picture
// as an FFmpeg frame, its I420 conversion (the same frame when the capture already is I420)
// and the packed I420 picture handed to the H.264 encoder. Owned and used by the engine's
// worker thread only; made anew when a stream starts or the picture size changes.
class StreamPictureBuffers
{
public:
    StreamPictureBuffers();
    ~StreamPictureBuffers();
    StreamPictureBuffers(const StreamPictureBuffers&) = delete;
    StreamPictureBuffers& operator=(const StreamPictureBuffers&) = delete;

    // Frees what was there and makes the frames, the converter and the packed picture for
    // this size and FFmpeg pixel format. Logs and returns false on any failure.
    bool allocate(int width, int height, int pixelFormat);
    void release();

    // Receives each captured picture (the engine's fillFrame copies into it).
    AVFrame* sourceFrame() const { return source; }
    // Converts the source frame to I420 when needed and packs the planes row after row.
    bool convertAndPack();
    const char* packedPicture() const { return packed.get(); }

    int width() const { return pictureWidth; }
    int height() const { return pictureHeight; }

private:
    AVFrame* allocateFrame(int width, int height, int pixelFormat);

    Logger logger;
    AVFrame* source = nullptr;
    AVFrame* converted = nullptr;
    std::shared_ptr<VideoConverter> converter;
    std::shared_ptr<char> packed;
    int pictureWidth = 0;
    int pictureHeight = 0;
    int lumaSize = 0;
    int chromaSize = 0;
};
