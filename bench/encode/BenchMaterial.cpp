/*
 * Generates the benchmark's synthetic input once: a sequence of moving, textured pictures in
 * either packed YUYV or planar I420, and an interleaved stereo tone split into fixed blocks. make
 * builds every picture through the helper for its layout, and both helpers take their brightness
 * from lumaAt. It then fills the sound blocks from one running frame counter.
 */
#include "BenchMaterial.h"

#include <cmath>

namespace {

// A textured, moving scene, so that the encoder has real work on every picture.
uint8_t lumaAt(int x, int y, int index)
{
    // Luma ranges from 16 to 235. It is a diagonal ramp that slides 3 pixels per picture, plus a
    // step of 20 on 16-pixel squares that flip every 8 pictures; at x=0, y=0, picture 0 it gives
    // 16.
    const int shifted = x + index * 3;
    return static_cast<uint8_t>(16 + ((shifted * 7 + y * 5) % 200) + ((x / 16 + y / 16 + index / 8) % 2) * 20);
}

std::vector<uint8_t> yuyvPicture(int width, int height, int index)
{
    std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 2);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.data() + static_cast<size_t>(y) * width * 2;
        // Each step fills one pixel pair as Y0, U, Y1, V, four bytes in all; U stays in 128..167
        // and V in 89..128.
        for (int x = 0; x < width; x += 2) {
            row[x * 2] = lumaAt(x, y, index);
            row[x * 2 + 1] = static_cast<uint8_t>(128 + (x + index) % 40);
            row[x * 2 + 2] = lumaAt(x + 1, y, index);
            row[x * 2 + 3] = static_cast<uint8_t>(128 - (y + index) % 40);
        }
    }
    return picture;
}

std::vector<uint8_t> i420Picture(int width, int height, int index)
{
    const size_t luma = static_cast<size_t>(width) * height;
    // The chroma planes are quarter size; at 640x480 that is 307200 luma bytes plus 2 x 76800
    // chroma bytes, 460800 in all.
    const size_t chroma = static_cast<size_t>(width / 2) * (height / 2);
    std::vector<uint8_t> picture(luma + 2 * chroma);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture[static_cast<size_t>(y) * width + x] = lumaAt(x, y, index);
    }
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            const size_t at = static_cast<size_t>(y) * (width / 2) + x;
            // Chroma uses 2 * x and 2 * y so that its pattern follows the full-resolution pattern
            // of the YUYV chroma.
            picture[luma + at] = static_cast<uint8_t>(128 + (2 * x + index) % 40);
            picture[luma + chroma + at] = static_cast<uint8_t>(128 - (2 * y + index) % 40);
        }
    }
    return picture;
}

} // namespace

BenchMaterial BenchMaterial::make(int width, int height, Layout layout, int pictureCount)
{
    BenchMaterial material;
    material.width = width;
    material.height = height;
    material.layout = layout;
    for (int index = 0; index < pictureCount; ++index) {
        material.pictures.push_back(layout == Layout::Yuyv ? yuyvPicture(width, height, index)
                                                           : i420Picture(width, height, index));
    }
    // There are four 10 ms blocks per 40 ms picture, plus one: 250 pictures give 1001 blocks,
    // which covers every block a pipeline pushes up to the last picture at 9960 ms.
    const int blocks = pictureCount * benchPictureIntervalMs / 10 + 1;
    // frame keeps counting across blocks, so the tones run on without a phase jump at block edges.
    int64_t frame = 0;
    for (int block = 0; block < blocks; ++block) {
        std::vector<int16_t> samples(benchSoundBlockFrames * benchSoundChannels);
        for (int i = 0; i < benchSoundBlockFrames; ++i, ++frame) {
            const double t = static_cast<double>(frame) / benchSoundRate;
            // A 440 Hz tone and a 1250 Hz tone together reach at most 8000 in amplitude, well
            // inside int16; both channels get the same value.
            const auto value = static_cast<int16_t>(6000 * std::sin(2 * M_PI * 440 * t) + 2000 * std::sin(2 * M_PI * 1250 * t));
            samples[i * 2] = value;
            samples[i * 2 + 1] = value;
        }
        material.soundBlocks.push_back(std::move(samples));
    }
    return material;
}
