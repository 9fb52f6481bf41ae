/*
 * Paints one frame of the test pattern into a byte vector sized by videoFrameBytes. Picture
 * decides the RGB colour of each pixel: either the decimal frame counter in the top-left box, or
 * seven vertical colour bars shifted by the frame number. One painter per subtype then converts
 * those colours into the buffer's layout. YUY2 and I420 use integer luma and colour-difference
 * formulas, while RGB24 writes blue, green, red with the bottom row first. Subtypes without a
 * painter leave the zero-filled buffer as it is.
 */
#include "platform/capture/TestPatternPainter.h"

#include <string>

namespace {

struct Rgb
{
    int r;
    int g;
    int b;
};

// Digits 0-9 in a 3 × 5 grid, one row per three bits, top row first.
constexpr uint16_t digitGlyphs[10] = {
    0b111101101101111, 0b010110010010111, 0b111001111100111, 0b111001111001111, 0b101101111001001,
    0b111100111001111, 0b111100111101111, 0b111001001001001, 0b111101111101111, 0b111101111001111,
};
// Size of one glyph cell in picture pixels, and the room around a digit.
constexpr int glyphPixel = 6;
// Each digit takes three glyph cells and one blank cell, 24 pixels across.
constexpr int glyphAdvance = 4 * glyphPixel;
constexpr int counterMargin = glyphPixel;
// How far the bars move per frame, in pixels.
constexpr int barStepPerFrame = 4;

const Rgb barColours[] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                          {235, 16, 235},  {235, 16, 16},  {16, 16, 235}};

class Picture
{
public:
    Picture(int width, int64_t frameNumber)
        : width(width)
        , counter(std::to_string(frameNumber))
        , frameNumber(frameNumber)
    {
    }

    Rgb at(int x, int y) const
    {
        // Example: frame 123 gives a box 78 pixels wide (3 × 24 + 6) and 42 high (30 + 2 × 6); the
        // margin around the digits is black.
        const int counterHeight = 5 * glyphPixel + 2 * counterMargin;
        const int counterWidth = static_cast<int>(counter.size()) * glyphAdvance + counterMargin;
        if (x < counterWidth && y < counterHeight)
            return counterPixel(x - counterMargin, y - counterMargin);
        // Width 640 gives bars 91 pixels wide, and columns 637 to 639 wrap to the first colour.
        // Example: at frame 25, column 0 is shifted by 100, which lands in bar 1.
        const int barWidth = width / 7 > 0 ? width / 7 : 1;
        const int64_t shifted = x + frameNumber * barStepPerFrame;
        return barColours[(shifted / barWidth) % 7];
    }

private:
    Rgb counterPixel(int x, int y) const
    {
        const Rgb black{0, 0, 0};
        const Rgb white{255, 255, 255};
        if (x < 0 || y < 0 || y >= 5 * glyphPixel)
            return black;
        // x and y are already relative to the first digit's top-left corner; the fourth cell of
        // each advance is the gap between digits.
        const size_t digit = static_cast<size_t>(x / glyphAdvance);
        const int column = (x % glyphAdvance) / glyphPixel;
        if (digit >= counter.size() || column >= 3)
            return black;
        const int row = y / glyphPixel;
        const uint16_t glyph = digitGlyphs[counter[digit] - '0'];
        // The top-left cell (row 0, column 0) reads bit 14, and the bottom-right cell (row 4,
        // column 2) reads bit 0.
        const int bit = 14 - (row * 3 + column);
        return (glyph >> bit) & 1 ? white : black;
    }

    int width;
    std::string counter;
    int64_t frameNumber;
};

uint8_t lumaOf(const Rgb& c)
{
    // Integer RGB to studio-range luma in the BT.601 manner: black (0, 0, 0) gives (128 >> 8) + 16
    // = 16.
    return static_cast<uint8_t>(((66 * c.r + 129 * c.g + 25 * c.b + 128) >> 8) + 16);
}

uint8_t blueDifferenceOf(const Rgb& c)
{
    // Grey inputs cancel to the neutral value 128, because -38 - 74 + 112 = 0; the same holds for
    // the red difference.
    return static_cast<uint8_t>(((-38 * c.r - 74 * c.g + 112 * c.b + 128) >> 8) + 128);
}

uint8_t redDifferenceOf(const Rgb& c)
{
    return static_cast<uint8_t>(((112 * c.r - 94 * c.g - 18 * c.b + 128) >> 8) + 128);
}

void paintYuy2(const Picture& picture, int width, int height, uint8_t* out)
{
    for (int y = 0; y < height; ++y) {
        // Each four-byte group holds the luma of two pixels and one shared pair of colour
        // differences taken from the left pixel; an odd last column is not painted.
        for (int x = 0; x + 1 < width; x += 2) {
            const Rgb left = picture.at(x, y);
            *out++ = lumaOf(left);
            *out++ = blueDifferenceOf(left);
            *out++ = lumaOf(picture.at(x + 1, y));
            *out++ = redDifferenceOf(left);
        }
    }
}

void paintI420(const Picture& picture, int width, int height, uint8_t* out)
{
    uint8_t* luma = out;
    // The planes follow each other: full-size luma, then the blue-difference and red-difference
    // planes at half width and half height.
    uint8_t* blue = out + static_cast<size_t>(width) * height;
    uint8_t* red = blue + static_cast<size_t>(width / 2) * (height / 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            *luma++ = lumaOf(picture.at(x, y));
    }
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            // Each chroma value comes from the top-left pixel of its 2 × 2 block, not from an
            // average.
            const Rgb c = picture.at(2 * x, 2 * y);
            *blue++ = blueDifferenceOf(c);
            *red++ = redDifferenceOf(c);
        }
    }
}

void paintBottomUpBgr24(const Picture& picture, int width, int height, uint8_t* out)
{
    // Starts at the last picture row so the buffer holds rows bottom first, with each pixel as
    // blue, green, red.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = picture.at(x, y);
            *out++ = static_cast<uint8_t>(c.b);
            *out++ = static_cast<uint8_t>(c.g);
            *out++ = static_cast<uint8_t>(c.r);
        }
    }
}

} // namespace

std::vector<uint8_t> TestPatternPainter::paint(const MediaType& format, int64_t frameNumber)
{
    const int width = format.video.width;
    const int height = format.video.height;
    // Zero-filled, which is what unhandled subtypes return.
    std::vector<uint8_t> data(static_cast<size_t>(videoFrameBytes(format)));
    const Picture picture(width, frameNumber);
    switch (format.subtype) {
    case MediaSubtype::YUY2:
        paintYuy2(picture, width, height, data.data());
        break;
    case MediaSubtype::I420:
    case MediaSubtype::IYUV:
        paintI420(picture, width, height, data.data());
        break;
    case MediaSubtype::RGB24:
        paintBottomUpBgr24(picture, width, height, data.data());
        break;
    default:
        break;
    }
    return data;
}
