/*
 * Generates the benchmark's input as pure functions of the picture or block number, so equal
 * numbers always give equal bytes.
 */
#include "SyntheticMedia.h"

#include <cmath>
#include <cstring>

namespace SyntheticMedia {

void fillPicture(uint8_t* target, int frame)
{
    constexpr int boxSize = 160;
    // The box steps 12 pixels right and 7 down per frame and wraps within the room left for it:
    // frame 100 gives x = 1200 % 1120 = 80 and y = 700 % 560 = 140.
    const int boxX = (frame * 12) % (width - boxSize);
    const int boxY = (frame * 7) % (height - boxSize);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = target + y * width * 2;
        const bool boxRow = y >= boxY && y < boxY + boxSize;
        for (int x = 0; x < width; x += 2) {
            const bool inBox = boxRow && x >= boxX && x < boxX + boxSize;
            const uint8_t luma = inBox ? uint8_t(235 - ((x ^ y) & 31))
                                       : uint8_t((x / 4 + y / 3 + frame * 2) & 0xFF);
            // Each step writes four bytes for a pixel pair: luma, U, the second luma, V.
            row[x * 2] = luma;
            row[x * 2 + 1] = uint8_t(128 + ((x / 16 + frame) & 31));
            row[x * 2 + 2] = uint8_t(luma + ((x * 7 + y * 3 + frame) & 7));
            row[x * 2 + 3] = uint8_t(128 - ((y / 16 + frame) & 31));
        }
    }
}

void fillSoundBlock(char* target, int block)
{
    constexpr double toneHz = 440.0;
    constexpr double amplitude = 8000.0;
    auto* samples = reinterpret_cast<int16_t*>(target);
    // Counting on from the earlier blocks keeps the tone continuous: block 3 starts at sample
    // 13230, t = 0.3 s.
    const long first = long(block) * samplesPerBlock;
    for (int i = 0; i < samplesPerBlock; ++i) {
        const double t = double(first + i) / sampleRate;
        const auto value = int16_t(amplitude * std::sin(2.0 * M_PI * toneHz * t));
        samples[i * channels] = value;
        samples[i * channels + 1] = value;
    }
}

} // namespace SyntheticMedia
