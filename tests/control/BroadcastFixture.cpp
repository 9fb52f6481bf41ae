/*
 * Prepares each broadcast test. SetUp switches the app and the capture backends to test devices,
 * resets the synthetic devices and builds a StreamManager over a config in a temporary folder. It
 * then spies on the start and stop signals and starts the test pattern camera, so every test
 * begins with the preview running. The helpers start a broadcast to the test server and turn the
 * spies and the manager's state into gtest assertion results. TearDown undoes the setup in reverse
 * order.
 */
#include "BroadcastFixture.h"

#include "app/TestDevices.h"
#include "platform/capture/CaptureBackends.h"
#include "platform/capture/SyntheticDevices.h"

#include <algorithm>

namespace {

// Bounds of the waits for what the real server and the real devices do.
constexpr int startTimeoutMs = 15000;
constexpr int stopTimeoutMs = 20000;
constexpr int pictureTimeoutMs = 5000;

// Returns the id of the first device with exactly this name, or an empty string, which SetUp
// treats as a failure.
QString deviceIdNamed(const StreamManager::DeviceList& devices, const QString& name)
{
    for (const auto& device : devices) {
        if (device.first == name)
            return device.second;
    }
    return QString();
}

} // namespace

const QString BroadcastFixture::streamKey = QStringLiteral("control");
const QSize BroadcastFixture::cameraResolution(640, 480);

void BroadcastFixture::SetUp()
{
    // Test devices are enabled before the manager exists, so its device lists include the
    // synthetic camera and microphone.
    setTestDevicesEnabled(true);
    CaptureBackends::setTestDevicesEnabled(true);
    SyntheticDevices::restoreDefaults();
    ASSERT_TRUE(folder.isValid());
    config = std::make_unique<Config>(folder.filePath("config.ini"), nullptr);
    manager = std::make_unique<StreamManager>(nullptr, config.get());
    // The spies exist before any start, so no start or stop signal is missed.
    started = std::make_unique<QSignalSpy>(manager.get(), &StreamManager::streamStarted);
    stopped = std::make_unique<QSignalSpy>(manager.get(), &StreamManager::streamStopped);

    cameraId = deviceIdNamed(manager->videoDevices(), "Test Pattern Camera");
    microphoneId = deviceIdNamed(manager->audioDevices(), "Tone Microphone");
    ASSERT_FALSE(cameraId.isEmpty());
    ASSERT_FALSE(microphoneId.isEmpty());
    ASSERT_EQ(manager->startCapture(cameraId, cameraResolution, cameraFps), QString());
}

void BroadcastFixture::TearDown()
{
    // The spies go before the manager they watch. The synthetic devices and switches are then put
    // back for the next test.
    stopped.reset();
    started.reset();
    manager.reset();
    SyntheticDevices::restoreDefaults();
    CaptureBackends::setTestDevicesEnabled(false);
    setTestDevicesEnabled(false);
}

void BroadcastFixture::startBroadcast(const RtmpTestServer& server)
{
    // The broadcast uses the manager's current capture settings, which are those of the camera
    // already running.
    manager->startStream(manager->captureSettings(), microphoneId, server.url(), streamKey, false);
}

::testing::AssertionResult BroadcastFixture::waitForStart()
{
    // QSignalSpy::wait only sees a signal emitted during the wait, so a signal already recorded is
    // checked first. The failure message names the number of stops, which reveals a start that
    // ended at once.
    if (started->count() == 0 && !started->wait(startTimeoutMs))
        return ::testing::AssertionFailure() << "no streamStarted; stops: " << stopped->count();
    if (manager->status() != StreamManager::Started)
        return ::testing::AssertionFailure() << "status " << manager->status();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult BroadcastFixture::stoppedWith(StreamManager::Status previous,
                                                         std::optional<StreamManager::Error> error)
{
    // Same already-recorded check as in waitForStart. More than one stop fails, and takeFirst
    // removes the stop checked here, so the next call sees only later stops.
    if (stopped->count() == 0 && !stopped->wait(stopTimeoutMs))
        return ::testing::AssertionFailure() << "no streamStopped";
    if (stopped->count() != 1)
        return ::testing::AssertionFailure() << stopped->count() << " streamStopped";
    const QList<QVariant> arguments = stopped->takeFirst();
    const auto status = arguments.at(0).value<StreamManager::Status>();
    const auto reason = arguments.at(1).value<std::optional<StreamManager::Error>>();
    if (status != previous || reason != error)
        return ::testing::AssertionFailure()
               << "streamStopped(" << status << ", " << (reason ? int(*reason) : -1) << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult BroadcastFixture::cameraStillDelivers()
{
    if (!manager->isVideoCapturing())
        return ::testing::AssertionFailure() << "the camera was stopped";
    // A new spy counts only frames captured from this point on, after the broadcast ended.
    QSignalSpy pictures(manager.get(), &StreamManager::frameCaptured);
    if (!pictures.wait(pictureTimeoutMs))
        return ::testing::AssertionFailure() << "no picture after the stop";
    return ::testing::AssertionSuccess();
}

QVector<MediaProbe::Packet> BroadcastFixture::packetsOf(const QVector<MediaProbe::Packet>& all,
                                                        const QString& kind)
{
    QVector<MediaProbe::Packet> selected;
    for (const MediaProbe::Packet& packet : all) {
        if (packet.codecType == kind)
            selected.append(packet);
    }
    // std::sort is not stable, so packets with equal pts may come out in any order.
    std::sort(selected.begin(), selected.end(),
              [](const auto& a, const auto& b) { return a.pts < b.pts; });
    return selected;
}
