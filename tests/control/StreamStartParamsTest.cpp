/*
 * Tests how the stream start parameters are derived: default bitrates from the picture size and a
 * low-quality flag, bitrates from a hand-written config.ini that override those defaults key by
 * key, and the frame rate handed to the engine. One bitrate table serves two tests, so the same
 * cases check both the defaults and a config that sets nothing.
 */
#include "stream/StreamStartParams.h"

#include "app/Config.h"

#include <QCameraViewfinderSettings>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct BitrateCase
{
    QSize resolution;
    bool lowQuality;
    int videoBitrate;
    int audioBitrate;
};

// In both low-quality rows the result is 512000 and 30720. Otherwise, 801 on either side already
// gives 4096000 and 112640, while 800x800 and an empty size stay at 1740800 and 92160.
const BitrateCase bitrateCases[] = {
    {{800, 600}, false, 1740800, 92160},
    {{640, 480}, false, 1740800, 92160},
    {{800, 800}, false, 1740800, 92160},
    {{1280, 720}, false, 4096000, 112640},
    {{801, 600}, false, 4096000, 112640},
    {{600, 801}, false, 4096000, 112640},
    {{1920, 1080}, true, 512000, 30720},
    {{320, 240}, true, 512000, 30720},
    {{}, false, 1740800, 92160},
};

// A config.ini of its own in a temporary folder, written by hand as a user would.
class HandEditedConfig
{
public:
    explicit HandEditedConfig(const QByteArray& generalSection)
    {
        const QString path = folder.filePath("config.ini");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The given lines are written after a [General] header, and the file is closed before
        // Config reads it.
        file.write("[General]\n" + generalSection);
        file.close();
        config = std::make_unique<Config>(path, nullptr);
    }

    const Config& get() const { return *config; }

private:
    // Declared before config, so the Config is destroyed before its folder is removed.
    QTemporaryDir folder;
    std::unique_ptr<Config> config;
};

QCameraViewfinderSettings frameRateRange(qreal minimum, qreal maximum)
{
    QCameraViewfinderSettings settings;
    // Only the frame rate range is set; every other setting keeps its default.
    settings.setMinimumFrameRate(minimum);
    settings.setMaximumFrameRate(maximum);
    return settings;
}

} // namespace

TEST(StreamStartParams, DefaultBitratesFollowPictureSizeAndQuality)
{
    for (const BitrateCase& c : bitrateCases) {
        const StreamBitrates bitrates = defaultStreamBitrates(c.resolution, c.lowQuality);
        EXPECT_EQ(bitrates.videoBitrate, c.videoBitrate) << c.resolution.width() << "x"
                                                         << c.resolution.height();
        EXPECT_EQ(bitrates.audioBitrate, c.audioBitrate) << c.resolution.width() << "x"
                                                         << c.resolution.height();
    }
}

TEST(StreamStartParams, EmptyConfigKeepsTheDefaults)
{
    HandEditedConfig config("");
    for (const BitrateCase& c : bitrateCases) {
        const StreamBitrates bitrates =
            configuredStreamBitrates(config.get(), c.resolution, c.lowQuality);
        EXPECT_EQ(bitrates.videoBitrate, c.videoBitrate);
        EXPECT_EQ(bitrates.audioBitrate, c.audioBitrate);
    }
}

TEST(StreamStartParams, VideoBitrateFromConfigOverridesLowQualityOnlyForVideo)
{
    HandEditedConfig config("videoBitrate=800000\n");
    const StreamBitrates bitrates = configuredStreamBitrates(config.get(), {1280, 720}, true);
    EXPECT_EQ(bitrates.videoBitrate, 800000);
    // The configured 800000 replaces the video default, while low quality still sets the audio to
    // 30720.
    EXPECT_EQ(bitrates.audioBitrate, 30720);
}

TEST(StreamStartParams, BothBitratesFromConfigOverrideTheSizeRule)
{
    HandEditedConfig config("videoBitrate=3000000\naudioBitrate=64000\n");
    const StreamBitrates bitrates = configuredStreamBitrates(config.get(), {640, 480}, false);
    EXPECT_EQ(bitrates.videoBitrate, 3000000);
    EXPECT_EQ(bitrates.audioBitrate, 64000);
}

TEST(StreamStartParams, BitrateThatIsNotANumberFallsBackToTheDefault)
{
    // Neither a word nor an empty value is a number, so both bitrates fall back to the 1280x720
    // defaults.
    HandEditedConfig config("videoBitrate=fast\naudioBitrate=\n");
    const StreamBitrates bitrates = configuredStreamBitrates(config.get(), {1280, 720}, false);
    EXPECT_EQ(bitrates.videoBitrate, 4096000);
    EXPECT_EQ(bitrates.audioBitrate, 112640);
}

TEST(StreamStartParams, FrameRateIsTheTruncatedMiddleOfTheRange)
{
    struct Case
    {
        qreal minimum;
        qreal maximum;
        int fps;
    };
    // The middle of the range is truncated: 15-30 gives 22.5, hence 22; 7.5-8 gives 7.75, hence 7;
    // and 29.97 gives 29.
    const Case cases[] = {{15, 30, 22}, {25, 25, 25}, {30, 30, 30}, {7.5, 8, 7}, {0, 0, 0},
                          {29.97, 29.97, 29}};
    for (const Case& c : cases)
        EXPECT_EQ(streamFrameRate(frameRateRange(c.minimum, c.maximum)), c.fps)
            << c.minimum << "-" << c.maximum;
}
