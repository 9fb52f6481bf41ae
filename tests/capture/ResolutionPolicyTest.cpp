/*
 * Checks the two size choosers of ResolutionPolicy against lists of offered camera sizes: normal,
 * with and without exotic sizes, and lowQuality.
 */
#include "capture/ResolutionPolicy.h"

#include <gtest/gtest.h>

namespace {

using Sizes = QList<QSize>;

TEST(ResolutionPolicy, OffersTheSizesOfTheTable)
{
    struct Case
    {
        const char* name;
        Sizes offered;
        bool exotic;
        Sizes expected;
    };
    // Each case lists the offered sizes, whether exotic ones are allowed, and the result. Heights
    // above 800 are dropped and results come sorted by pixel count. Cameras whose sizes are all
    // small still get them back, and without exotic sizes only 1366x768 survives of 1366x768,
    // 640x362, 1280x800 and 1280x1024.
    const Case cases[] = {
        {"heights 360 to 800, sorted by pixels",
         {QSize(640, 480), QSize(1280, 720), QSize(800, 600), QSize(1920, 1080), QSize(320, 240)},
         false,
         {QSize(640, 480), QSize(800, 600), QSize(1280, 720)}},
        {"second pass for small cameras", {QSize(320, 240), QSize(176, 144)}, false, {QSize(176, 144), QSize(320, 240)}},
        {"exotic sizes allowed", {QSize(1024, 576), QSize(854, 480), QSize(1280, 800)}, true,
         {QSize(854, 480), QSize(1024, 576), QSize(1280, 800)}},
        {"exotic sizes not allowed", {QSize(1366, 768), QSize(640, 362), QSize(1280, 800), QSize(1280, 1024)}, false,
         {QSize(1366, 768)}},
        {"no height fits at all", {QSize(1920, 1080), QSize(640, 362)}, false, {}},
        {"second pass with exotic sizes", {QSize(200, 100), QSize(400, 350)}, true, {QSize(200, 100), QSize(400, 350)}},
        {"nothing offered", {}, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolutionPolicy::normal(c.offered, c.exotic), c.expected) << c.name;
}

TEST(ResolutionPolicy, LowQualityTakesTheNarrowestSizeAtLeast320Wide)
{
    struct Case
    {
        const char* name;
        Sizes offered;
        Sizes expected;
    };
    // lowQuality returns at most one size, the narrowest with a width of at least 320; of equal
    // widths, the one offered first wins.
    const Case cases[] = {
        {"narrow sizes are skipped", {QSize(160, 120), QSize(352, 288), QSize(320, 240)}, {QSize(320, 240)}},
        {"first of equal widths wins", {QSize(640, 480), QSize(640, 360)}, {QSize(640, 480)}},
        {"nothing wide enough", {QSize(160, 120), QSize(176, 144)}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolutionPolicy::lowQuality(c.offered), c.expected) << c.name;
}

} // namespace
