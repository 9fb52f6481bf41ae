/*
 * Drives AudioManager against synthetic microphones set up by SyntheticCaptureFixture. A scripted
 * microphone generates nothing by itself; the test pushes ScriptedSample blocks through its
 * SyntheticDeviceControl and collects what frameCaptured delivers. The control also records the
 * format set and the buffer size asked for, and it can fail format changes, post device events or
 * mark the device lost. The tests cover format choice, block size, volume scaling, gap accounting,
 * rejected blocks, event handling, the watchdog, start and stop rules and device listing.
 */
#include "SyntheticCaptureFixture.h"

#include "capture/AudioManager.h"
#include "platform/capture/SyntheticDevices.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

namespace {

// Upper bound for every wait on blocks or signals here.
constexpr int waitMs = 5000;
const char* const microphoneName = "Scripted Microphone";

class AudioCaptureTest : public SyntheticCaptureFixture
{
protected:
    // One microphone with these formats that delivers only what the test scripts.
    std::shared_ptr<SyntheticDeviceControl> useScriptedMicrophone(std::vector<SyntheticCapability> capabilities)
    {
        // Sample generation is turned off, so every block the manager sees is one the test pushed.
        // The returned control is how the test pushes blocks and inspects the device.
        SyntheticDevice device = microphone(microphoneName, std::move(capabilities));
        device.control->setGeneratesSamples(false);
        useMicrophones({device});
        return device.control;
    }

    void collectBlocks(AudioManager& manager)
    {
        // The timer restarts on every block, so the watchdog test can measure the time since the
        // last one.
        QObject::connect(&manager, &AudioManager::frameCaptured, [this](std::shared_ptr<MyAudioFrame> block) {
            blocks.push_back(block);
            lastBlockTimer.start();
        });
    }

    bool waitForBlocks(size_t count)
    {
        return QTest::qWaitFor([this, count] { return blocks.size() >= count; }, waitMs);
    }

    // Each value takes 2 bytes. memcpy is skipped for an empty list, whose data() may be null.
    static ScriptedSample blockOf(const std::vector<int16_t>& values)
    {
        ScriptedSample sample;
        sample.data.resize(values.size() * 2);
        if (!values.empty())
            std::memcpy(sample.data.data(), values.data(), sample.data.size());
        return sample;
    }

    static std::vector<int16_t> valuesOf(const MyAudioFrame& block)
    {
        // size / 2 drops an odd trailing byte.
        std::vector<int16_t> values(size_t(block.size) / 2);
        if (!values.empty())
            std::memcpy(values.data(), block.data.get(), values.size() * 2);
        return values;
    }

    std::vector<std::shared_ptr<MyAudioFrame>> blocks;
    QElapsedTimer lastBlockTimer;
};

TEST_F(AudioCaptureTest, ChoosesSixteenBitMonoFirstThenAnyChannelCount)
{
    struct Case
    {
        const char* name;
        std::vector<SyntheticCapability> offered;
        int channels;
        int rate;
    };
    // Expected choices: stereo-only offers skip 48000 and take 44100. An offer whose third
    // argument is 8 is skipped, so mono 22050 wins. Mono 44100 beats stereo 44100 even though it
    // is listed later. 11025 is skipped, leaving 8000.
    const Case cases[] = {
        {"stereo only", {audioCapability(2, 48000), audioCapability(2, 44100)}, 2, 44100},
        {"8-bit mono first", {audioCapability(1, 44100, 8), audioCapability(1, 22050)}, 1, 22050},
        {"48000 is never chosen", {audioCapability(1, 48000), audioCapability(2, 44100), audioCapability(1, 44100)}, 1, 44100},
        {"11025 is never chosen", {audioCapability(1, 11025), audioCapability(1, 8000)}, 1, 8000},
    };
    for (const Case& c : cases) {
        const auto control = useScriptedMicrophone(c.offered);
        AudioManager manager(nullptr);
        ASSERT_TRUE(manager.startCapture(microphoneName)) << c.name;
        EXPECT_EQ(manager.format().channelCount(), c.channels) << c.name;
        EXPECT_EQ(manager.format().sampleRate(), c.rate) << c.name;
        EXPECT_EQ(manager.format().sampleSize(), 16);
        EXPECT_EQ(manager.format().sampleType(), QAudioFormat::SignedInt);
        // Checks that the chosen rate was actually set on the device, not just reported by the
        // manager.
        EXPECT_EQ(control->lastSetFormat()->wave.samplesPerSec, c.rate) << c.name;
        manager.stopCapture();
    }
}

TEST_F(AudioCaptureTest, AMicrophoneWithoutAnAcceptableFormatDoesNotStart)
{
    // Neither offer is acceptable: one has a 48000 rate and the other is the 8-bit mono one.
    useScriptedMicrophone({audioCapability(2, 48000), audioCapability(1, 44100, 8)});
    AudioManager manager(nullptr);
    EXPECT_FALSE(manager.startCapture(microphoneName));
    EXPECT_EQ(log.count(QtInfoMsg, "Failed to start capture"), 1);
}

TEST_F(AudioCaptureTest, ARefusedFormatIsTriedOnceMoreByTheSecondPassThenTheStartFails)
{
    const auto control = useScriptedMicrophone({audioCapability(1, 44100), audioCapability(2, 44100)});
    // Every format change now fails with -5. Exactly two attempts are expected, each logged, and
    // then the start gives up.
    control->failSetFormat(-5);
    AudioManager manager(nullptr);
    EXPECT_FALSE(manager.startCapture(microphoneName));
    EXPECT_EQ(control->setFormatCount(), 2);
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to set desired params"), 2);
}

TEST_F(AudioCaptureTest, AsksFor100MillisecondsOfSoundPerBlock)
{
    struct Case
    {
        int channels;
        long bufferBytes;
    };
    // 100 ms at 44100 Hz is 4410 frames × 2 bytes × channels: 8820 bytes for mono and 17640 for
    // stereo.
    for (const Case& c : {Case{1, 8820}, Case{2, 17640}}) {
        const auto control = useScriptedMicrophone({audioCapability(c.channels, 44100)});
        AudioManager manager(nullptr);
        ASSERT_TRUE(manager.startCapture(microphoneName));
        EXPECT_EQ(control->suggestedBufferSize(), c.bufferBytes);
        manager.stopCapture();
    }
}

TEST_F(AudioCaptureTest, ScalesTheSamplesByTheVolumeAtOnce)
{
    const auto control = useScriptedMicrophone({audioCapability(1, 44100)});
    AudioManager manager(nullptr);
    collectBlocks(manager);
    // At volume 50 samples are halved, rounding toward zero: -3 → -1, 32767 → 16383, -32768 →
    // -16384.
    manager.setVolume(50);
    ASSERT_TRUE(manager.startCapture(microphoneName));
    const std::vector<int16_t> values{-3, 32767, 1000, -32768, 0};
    control->pushSample(blockOf(values));
    ASSERT_TRUE(waitForBlocks(1));
    EXPECT_EQ(valuesOf(*blocks[0]), (std::vector<int16_t>{-1, 16383, 500, -16384, 0}));

    // The new volume applies to the very next block, with no restart.
    manager.setVolume(100);
    control->pushSample(blockOf(values));
    ASSERT_TRUE(waitForBlocks(2));
    EXPECT_EQ(valuesOf(*blocks[1]), values);
    manager.stopCapture();
}

TEST_F(AudioCaptureTest, AddsTheDifferenceBetweenStampedAndCountedDurationToTheGap)
{
    const auto control = useScriptedMicrophone({audioCapability(1, 44100)});
    AudioManager manager(nullptr);
    collectBlocks(manager);
    ASSERT_TRUE(manager.startCapture(microphoneName));
    ScriptedSample stampedLong = blockOf(std::vector<int16_t>(4410, 0));
    // Given the expected gap, stamps count 100 ns units. 0..1100000 is 110 ms, while 4410 samples
    // count 100 ms, so 10000 µs is added. The second block's stamps span exactly 100 ms and add
    // nothing, so its gap stays at 10000: the gap accumulates.
    stampedLong.start = 0;
    stampedLong.end = 1100000;
    control->pushSample(stampedLong);
    ScriptedSample stampedRight = blockOf(std::vector<int16_t>(4410, 0));
    stampedRight.start = 1100000;
    stampedRight.end = 2100000;
    control->pushSample(stampedRight);
    ASSERT_TRUE(waitForBlocks(2));
    EXPECT_EQ(blocks[0]->size, 8820);
    EXPECT_EQ(blocks[0]->durationGapUs, 10000);
    EXPECT_EQ(blocks[1]->durationGapUs, 10000);
    EXPECT_LE(blocks[0]->timestampUs, blocks[1]->timestampUs);
    manager.stopCapture();
}

TEST_F(AudioCaptureTest, DropsBlocksItCannotUseAndGoesOnCapturing)
{
    const auto control = useScriptedMicrophone({audioCapability(1, 44100)});
    AudioManager manager(nullptr);
    collectBlocks(manager);
    ASSERT_TRUE(manager.startCapture(microphoneName));

    // Altered copies of the valid PCM type: one with an unsupported subtype and one with no wave
    // format.
    const MediaType pcm = makePcmMediaType(1, 44100);
    MediaType compressed = pcm;
    compressed.subtype = MediaSubtype::Unsupported;
    MediaType noWaveFormat = pcm;
    noWaveFormat.formatType = FormatType::None;

    struct BadBlock
    {
        const char* name;
        ScriptedSample sample;
        const char* warning;
    };
    std::vector<BadBlock> cases;
    cases.push_back({"empty", blockOf({}), "Empty audio block"});
    ScriptedSample withoutData = blockOf({1, 2});
    withoutData.withoutData = true;
    cases.push_back({"no data", withoutData, "Failed to get a pointer to audio data"});
    ScriptedSample changedToCompressed = blockOf({1, 2});
    changedToCompressed.changedMediaType = std::make_shared<MediaType>(compressed);
    cases.push_back({"format change to a compressed format", changedToCompressed, "Unsupported audio format"});
    ScriptedSample changedToNoFormat = blockOf({1, 2});
    changedToNoFormat.changedMediaType = std::make_shared<MediaType>(noWaveFormat);
    cases.push_back({"format change without a wave format", changedToNoFormat, "Capture format changed !!!!"});

    // Each good block carries its own marker and restores the PCM type, so it is told apart from
    // earlier blocks and follows a bad block that changed the format.
    int16_t marker = 1;
    for (BadBlock& c : cases) {
        log.clear();
        const size_t before = blocks.size();
        control->pushSample(c.sample);
        ScriptedSample good = blockOf({marker, marker});
        good.changedMediaType = std::make_shared<MediaType>(pcm);
        control->pushSample(good);
        ASSERT_TRUE(waitForBlocks(before + 1)) << c.name;
        // The short wait makes sure the bad block did not yield a second, late block.
        QTest::qWait(20);
        EXPECT_EQ(blocks.size(), before + 1) << c.name;
        EXPECT_EQ(valuesOf(*blocks.back()).front(), marker) << c.name;
        EXPECT_GE(log.count(QtWarningMsg, c.warning), 1) << c.name;
        ++marker;
    }
    manager.stopCapture();
}

TEST_F(AudioCaptureTest, ReportsAbortAndLostEventsAndOnlyLogsTheOthers)
{
    const auto control = useScriptedMicrophone({audioCapability(1, 44100)});
    AudioManager manager(nullptr);
    QSignalSpy errors(&manager, &AudioManager::captureError);
    ASSERT_TRUE(manager.startCapture(microphoneName));
    // An event with this code is only logged and raises no error.
    control->postEvent(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return log.count("Audio Sleep again") == 1; }, waitMs));
    EXPECT_EQ(errors.count(), 0);
    // Each of these codes gives one captureError and one lost-device log line, four in all.
    for (long code : {2L, 3L, 31L, 69L})
        control->postEvent(code);
    ASSERT_TRUE(QTest::qWaitFor([&errors] { return errors.count() >= 4; }, waitMs));
    // Waits a little longer so that any extra error emission would be caught by the exact count
    // below.
    QTest::qWait(50);
    EXPECT_EQ(errors.count(), 4);
    EXPECT_EQ(log.count(QtInfoMsg, "AUDIO DEVICE LOST !!!!!"), 4);
    manager.stopCapture();
    // Stopping the capture ends the event handler, and it logs that once.
    EXPECT_EQ(log.count(QtInfoMsg, "Audio Event handler quit"), 1);
}

TEST_F(AudioCaptureTest, TheWatchdogReportsAMicrophoneThatStoppedAndIsGone)
{
    AudioManager manager(nullptr);
    collectBlocks(manager);
    QSignalSpy errors(&manager, &AudioManager::captureError);
    // No scripted microphone is set, so the first listed synthetic input is used; it generates
    // samples by itself.
    const SyntheticDevice toneMicrophone = SyntheticDevices::list(DeviceCategory::AudioInput).front();
    ASSERT_TRUE(manager.startCapture("Tone Microphone"));
    ASSERT_TRUE(waitForBlocks(2));
    // The microphone is marked lost after two blocks, so blocks stop coming and the device is
    // reported gone.
    toneMicrophone.control->setLost(true);

    ASSERT_TRUE(QTest::qWaitFor([&errors] { return errors.count() >= 1; }, waitMs));
    // The watchdog starts when the manager takes the block, a little before the test sees
    // it through the queued signal; "about 600 ms" allows for that.
    const qint64 sinceLastBlockMs = lastBlockTimer.elapsed();
    EXPECT_GE(sinceLastBlockMs, 550);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(log.count(QtInfoMsg, "Lost device on timer!"), 1);
    manager.stopCapture();
}

TEST_F(AudioCaptureTest, TheWatchdogLeavesAStalledMicrophoneThatIsStillThere)
{
    const auto control = useScriptedMicrophone({audioCapability(1, 44100)});
    AudioManager manager(nullptr);
    collectBlocks(manager);
    QSignalSpy errors(&manager, &AudioManager::captureError);
    ASSERT_TRUE(manager.startCapture(microphoneName));
    control->pushSample(blockOf({1, 2}));
    ASSERT_TRUE(waitForBlocks(1));
    // The wait is well past the watchdog time. The device is not lost, so the silence alone must
    // raise no error.
    QTest::qWait(900);
    EXPECT_EQ(errors.count(), 0);
    manager.stopCapture();
}

TEST_F(AudioCaptureTest, AfterAStopAPendingWatchdogDoesNothing)
{
    const auto control = useScriptedMicrophone({audioCapability(1, 44100)});
    AudioManager manager(nullptr);
    collectBlocks(manager);
    QSignalSpy errors(&manager, &AudioManager::captureError);
    ASSERT_TRUE(manager.startCapture(microphoneName));
    control->pushSample(blockOf({1, 2}));
    ASSERT_TRUE(waitForBlocks(1));
    // The capture stops before the device is marked lost, so the pending watchdog must neither
    // report nor log.
    manager.stopCapture();
    control->setLost(true);
    QTest::qWait(900);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(log.count("Lost device on timer!"), 0);
}

TEST_F(AudioCaptureTest, AnUnknownMicrophoneDoesNotStartAndAStopWithoutCaptureIsHarmless)
{
    useScriptedMicrophone({audioCapability(1, 44100)});
    AudioManager manager(nullptr);
    QSignalSpy errors(&manager, &AudioManager::captureError);
    EXPECT_FALSE(manager.startCapture("no such microphone"));
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to find the selected device"), 1);
    // A stop with nothing captured still logs its stop line but emits no error.
    manager.stopCapture();
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(log.count(QtInfoMsg, "Stopping capture"), 1);

    // A failed start leaves nothing behind; the next one works.
    EXPECT_TRUE(manager.startCapture(microphoneName));
    manager.stopCapture();
}

TEST_F(AudioCaptureTest, ASecondStartChangesNothing)
{
    const auto control = useScriptedMicrophone({audioCapability(1, 44100)});
    AudioManager manager(nullptr);
    ASSERT_TRUE(manager.startCapture(microphoneName));
    // The second start reports success without setting the format again, so the count stays at 1.
    EXPECT_TRUE(manager.startCapture(microphoneName));
    EXPECT_EQ(log.count(QtWarningMsg, "The capture is already running, returning"), 1);
    EXPECT_EQ(control->setFormatCount(), 1);
    manager.stopCapture();
}

TEST_F(AudioCaptureTest, ListsMicrophonesByNameAndSkipsNamelessOnes)
{
    SyntheticDevice nameless = microphone("", {audioCapability(1, 44100)});
    nameless.description.reset();
    SyntheticDevice friendly = microphone("", {audioCapability(1, 44100)});
    friendly.description.reset();
    friendly.friendlyName = "Friendly";
    // Both "Twin" entries are listed, and duplicates are kept. The device with neither a
    // description nor a friendly name is skipped with one info line. The one with only a friendly
    // name is listed under it. Index 1 is the second Twin.
    useMicrophones({microphone("Twin", {}), microphone("Twin", {}), nameless, friendly});
    AudioManager manager(nullptr);
    const auto devices = manager.devices();
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices[0], qMakePair(QString("Twin"), QString("Twin")));
    EXPECT_EQ(devices[2], qMakePair(QString("Friendly"), QString("Friendly")));
    EXPECT_EQ(log.count(QtInfoMsg, "Failed to find device description and fiendly name"), 1);
}

TEST_F(AudioCaptureTest, TheToneMicrophoneDeliversTheNegotiatedFormatInRealTime)
{
    AudioManager manager(nullptr);
    collectBlocks(manager);
    ASSERT_TRUE(manager.startCapture("Tone Microphone"));
    ASSERT_TRUE(waitForBlocks(3));
    manager.stopCapture();
    EXPECT_EQ(manager.format().channelCount(), 1);
    EXPECT_EQ(manager.format().sampleRate(), 44100);
    for (const auto& block : blocks) {
        EXPECT_EQ(block->size, 8820);
        EXPECT_EQ(block->durationGapUs, 0);
    }
    const std::vector<int16_t> values = valuesOf(*blocks[0]);
    // A peak above 4000 shows the tone is not silent after the capture path.
    EXPECT_GT(*std::max_element(values.begin(), values.end()), 4000);
}

} // namespace
