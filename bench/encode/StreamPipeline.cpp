/*
 * Drives RTMPPublisher the way the stream engine's worker does, using VideoConverter and
 * AudioResampler on libav frames. The constructor sets the publisher's parameters, and connect
 * opens the session. run then feeds, in time order, each due sound block resampled to 48000 Hz
 * mono and each picture converted to I420 and packed into one buffer, and ends with a disconnect.
 * connect must succeed before run.
 */
#include "StreamPipeline.h"

#include "stream/AudioResampler.h"
#include "stream/VideoConverter.h"

#include <cstring>
#include <memory>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

namespace {

// Lets unique_ptr free frames through av_frame_free, which takes the address of the pointer.
struct FrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePointer = std::unique_ptr<AVFrame, FrameDeleter>;

FramePointer makeVideoFrame(int width, int height, AVPixelFormat format)
{
    FramePointer frame(av_frame_alloc());
    frame->width = width;
    frame->height = height;
    frame->format = format;
    // Alignment 1 asks for rows with no padding, which the whole-plane memcpy calls in run rely
    // on.
    av_frame_get_buffer(frame.get(), 1);
    return frame;
}

} // namespace

StreamPipeline::StreamPipeline(const BenchMaterial& material, int bitrateKbps)
    : material(material)
{
    publisher.setVideoParams(material.width, material.height, bitrateKbps);
    // 48000 Hz mono at 64000 bit/s matches what the resampler in run produces.
    publisher.setAudioParams(48000, 1, 64000, 2);
    publisher.setHasAudio(true);
}

bool StreamPipeline::connect(const std::string& url, const std::string& key, std::string& error)
{
    const int code = publisher.connect(url.c_str(), key.c_str());
    if (code != 0)
        error = "connect failed with " + std::to_string(code);
    // error is written only on failure; on success it is left as it was.
    return code == 0;
}

bool StreamPipeline::run(std::string& error)
{
    const int width = material.width;
    const int height = material.height;
    const bool isYuyv = material.layout == BenchMaterial::Layout::Yuyv;
    FramePointer source = makeVideoFrame(width, height, isYuyv ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_YUV420P);
    // Only YUYV input needs a second frame to convert into; i420 then points at whichever frame
    // holds the I420 planes.
    FramePointer converted = isYuyv ? makeVideoFrame(width, height, AV_PIX_FMT_YUV420P) : nullptr;
    AVFrame* i420 = isYuyv ? converted.get() : source.get();
    VideoConverter converter;
    if (isYuyv)
        converter.init(width, height, AV_PIX_FMT_YUYV422, width, height, AV_PIX_FMT_YUV420P);
    AudioResampler resampler;
    // The input is 44100 Hz stereo S16 and the output is 48000 Hz mono S16.
    resampler.init(benchSoundChannels, benchSoundRate, AV_SAMPLE_FMT_S16, 1, 48000, AV_SAMPLE_FMT_S16, AV_CH_LAYOUT_MONO);

    const size_t luma = static_cast<size_t>(width) * height;
    const size_t chroma = static_cast<size_t>(width / 2) * (height / 2);
    // sendVideo takes a single pointer, so the three planes are packed back to back here for each
    // picture.
    std::unique_ptr<char[]> packed(new char[luma + 2 * chroma]);
    size_t soundBlock = 0;
    for (size_t index = 0; index < material.pictures.size(); ++index) {
        const int ptsMs = static_cast<int>(index) * benchPictureIntervalMs;
        // This is the same schedule as the reference: every block that starts at or before the
        // picture's time is sent first.
        for (; soundBlock < material.soundBlocks.size() && static_cast<int>(soundBlock) * 10 <= ptsMs; ++soundBlock) {
            const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(material.soundBlocks[soundBlock].data())};
            AVFrame* out = nullptr;
            const bool resampled = resampler.convert(benchSoundBlockFrames, in, &out);
            // A failed resampling counts as a failed send, with the code -1.
            const int sent = resampled ? publisher.sendAudio(reinterpret_cast<const char*>(out->data[0]), out->nb_samples) : -1;
            // The output frame is freed for each block, whether it was sent or not.
            av_frame_free(&out);
            if (sent != 0) {
                error = "sound send failed with " + std::to_string(sent);
                return false;
            }
        }
        const uint8_t* raw = material.pictures[index].data();
        if (isYuyv) {
            // YUYV is one plane of two bytes per pixel.
            std::memcpy(source->data[0], raw, luma * 2);
            converter.convert(source->data, source->linesize, converted->data, converted->linesize);
        } else {
            std::memcpy(source->data[0], raw, luma);
            std::memcpy(source->data[1], raw + luma, chroma);
            std::memcpy(source->data[2], raw + luma + chroma, chroma);
        }
        std::memcpy(packed.get(), i420->data[0], luma);
        std::memcpy(packed.get() + luma, i420->data[1], chroma);
        std::memcpy(packed.get() + luma + chroma, i420->data[2], chroma);
        const int sent = publisher.sendVideo(packed.get(), ptsMs);
        if (sent != 0) {
            error = "picture send failed with " + std::to_string(sent);
            return false;
        }
    }
    publisher.disconnect();
    return true;
}
