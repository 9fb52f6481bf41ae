/*
 * Produces reproducible raw media for stream tests: I420 frames that depend only on size and frame
 * index, and tone samples that depend only on the absolute sample number.
 */
#include "SyntheticMedia.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace SyntheticMedia {

QByteArray i420Picture(int width, int height, int index)
{
    const int lumaSize = width * height;
    const int chromaSize = (width / 2) * (height / 2);
    QByteArray picture(lumaSize + 2 * chromaSize, '\0');
    auto* luma = reinterpret_cast<uint8_t*>(picture.data());
    // The 16-column bright bar moves 8 columns per frame and wraps; with width 64 and index 10,
    // barX is 16, so columns 16 to 31 are 235.
    const int barX = (index * 8) % width;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            luma[y * width + x] = static_cast<uint8_t>((x >= barX && x < barX + 16) ? 235 : 16 + (x + y) % 64);
    }
    std::memset(picture.data() + lumaSize, 128, static_cast<size_t>(chromaSize));
    // V cycles with index over 50 values, so consecutive frames also differ in colour.
    std::memset(picture.data() + lumaSize + chromaSize, static_cast<int>(100 + index % 50), static_cast<size_t>(chromaSize));
    return picture;
}

QByteArray tone(int sampleRate, qint64 first, int count)
{
    constexpr double frequency = 440.0;
    constexpr double amplitude = 8000.0;
    QByteArray samples(count * 2, '\0');
    auto* out = reinterpret_cast<int16_t*>(samples.data());
    for (int i = 0; i < count; ++i) {
        // Time comes from the absolute sample number, so tone(r, 0, n) followed by tone(r, n, m)
        // forms one unbroken wave.
        const double t = static_cast<double>(first + i) / sampleRate;
        out[i] = static_cast<int16_t>(amplitude * std::sin(2.0 * M_PI * frequency * t));
    }
    return samples;
}

} // namespace SyntheticMedia
