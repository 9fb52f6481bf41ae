/*
 * Tests AudioManager against real ALSA with no sound hardware. SetUp writes a 2-second, 437.3 Hz,
 * 16-bit mono tone as raw samples and an ALSA configuration whose "vivitone" PCM is a file plugin
 * that reads that tone over a null device. ALSA_CONFIG_PATH is pointed at that configuration, and
 * CaptureBackends test devices are turned off, so the manager lists only the PCM, under its hint
 * description. One test captures three blocks and compares each with its slice of the tone. The
 * other checks that an unlisted name is refused with a warning.
 */
#include "tests/support/LogCapture.h"

#include "capture/AudioManager.h"
#include "platform/capture/CaptureBackends.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int waitMs = 10000;
// A tone whose period does not divide a 100 ms block, so every block differs.
constexpr double toneHz = 437.3;
constexpr int toneRate = 44100;
constexpr int toneSeconds = 2;

// A capture PCM of our own, defined in a configuration of our own: the file plugin plays the
// raw tone the test wrote into every capture from a null device, so no sound hardware is needed.
class AlsaCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeTone();
        writeConfiguration();
        CaptureBackends::setTestDevicesEnabled(false);
    }

    void writeTone()
    {
        // 44100 samples/s × 2 s gives 88200 samples. An amplitude of 12000 keeps every sample well
        // inside the int16 range.
        tone.resize(size_t(toneRate) * toneSeconds);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = int16_t(std::lround(12000 * std::sin(2 * M_PI * toneHz * double(i) / toneRate)));
        QFile file(dir.filePath("tone.raw"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each sample takes 2 bytes, written in the host's byte order.
        file.write(reinterpret_cast<const char*>(tone.data()), qint64(tone.size() * 2));
    }

    void writeConfiguration()
    {
        const QString configuration = QString("pcm.vivitone {\n"
                                              "  type file\n"
                                              "  slave.pcm \"vivisilence\"\n"
                                              "  file \"/dev/null\"\n"
                                              "  infile \"%1\"\n"
                                              "  format \"raw\"\n"
                                              "  hint { show on description \"Test Tone Microphone\" }\n"
                                              "}\n"
                                              "pcm.vivisilence { type null }\n")
                                          .arg(dir.filePath("tone.raw"));
        QFile file(dir.filePath("asound.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(configuration.toUtf8());
        file.close();
        // The variable must be set before an AudioManager is built, since that is when the devices
        // are enumerated. It stays set for the rest of the process.
        qputenv("ALSA_CONFIG_PATH", dir.filePath("asound.conf").toLocal8Bit());
    }

    QTemporaryDir dir;
    std::vector<int16_t> tone;
    LogCapture log;
};

TEST_F(AlsaCaptureTest, CapturesTheToneOfAConfiguredPcmThroughTheAudioManager)
{
    AudioManager manager(nullptr);
    const auto devices = manager.devices();
    // The only entry is the PCM, named by the hint's description.
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].first, "Test Tone Microphone");

    std::vector<std::shared_ptr<MyAudioFrame>> blocks;
    // Only the first three blocks are kept, so later blocks that arrive before the stop do not
    // grow the vector.
    QObject::connect(&manager, &AudioManager::frameCaptured, [&blocks](std::shared_ptr<MyAudioFrame> block) {
        if (blocks.size() < 3)
            blocks.push_back(block);
    });
    ASSERT_TRUE(manager.startCapture("Test Tone Microphone"));
    EXPECT_EQ(manager.format().channelCount(), 1);
    EXPECT_EQ(manager.format().sampleRate(), 44100);
    EXPECT_EQ(manager.format().sampleSize(), 16);
    ASSERT_TRUE(QTest::qWaitFor([&blocks] { return blocks.size() >= 3; }, waitMs));
    manager.stopCapture();

    // Three whole 100 ms blocks, in order, carrying the tone from its first sample.
    for (size_t index = 0; index < blocks.size(); ++index) {
        // 100 ms of 16-bit mono at 44100 Hz is 4410 samples, or 8820 bytes. Block i must equal
        // tone samples [i·4410, (i+1)·4410), which shows that nothing was skipped or reordered.
        ASSERT_EQ(blocks[index]->size, 8820) << index;
        std::vector<int16_t> values(4410);
        std::memcpy(values.data(), blocks[index]->data.get(), 8820);
        const std::vector<int16_t> expected(tone.begin() + long(index) * 4410, tone.begin() + long(index + 1) * 4410);
        EXPECT_EQ(values, expected) << index;
        // A gap of 0 means the block's stamped duration matched the duration counted from its
        // samples.
        EXPECT_EQ(blocks[index]->durationGapUs, 0) << index;
    }
    EXPECT_EQ(log.count(QtInfoMsg, "Started capture"), 1);
}

TEST_F(AlsaCaptureTest, AMicrophoneTheConfigurationDoesNotNameIsNotStarted)
{
    AudioManager manager(nullptr);
    EXPECT_FALSE(manager.startCapture("Unknown Microphone"));
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to find the selected device"), 1);
}

} // namespace
