#include "LogCapture.h"

#include "tests/support/MediaProbe.h"
#include "tests/support/RtmpTestServer.h"
#include "app/Config.h"
#include "app/TestDevices.h"
#include "platform/capture/CaptureBackends.h"
#include "platform/capture/SyntheticDevices.h"
#include "stream/StreamManager.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString component = QStringLiteral("StreamManager");
const QString streamKey = QStringLiteral("control");

// The synthetic camera's mode for every broadcast here, a common webcam mode.
const QSize cameraResolution(640, 480);
constexpr int cameraFps = 25;
constexpr qint64 frameIntervalMs = 1000 / cameraFps;

// Bounds of the waits for what the real server and the real devices do.
constexpr int startTimeoutMs = 15000;
constexpr int stopTimeoutMs = 20000;
constexpr int pictureTimeoutMs = 5000;

QString deviceIdNamed(const StreamManager::DeviceList& devices, const QString& name)
{
    for (const auto& device : devices) {
        if (device.first == name)
            return device.second;
    }
    return QString();
}

// The synthetic camera and microphone in front of a real stream control, with its own
// config.ini and a real RTMP server. The camera runs from the start, as the preview does.
class StreamBroadcastTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setTestDevicesEnabled(true);
        CaptureBackends::setTestDevicesEnabled(true);
        SyntheticDevices::restoreDefaults();
        ASSERT_TRUE(folder.isValid());
        config = std::make_unique<Config>(folder.filePath("config.ini"), nullptr);
        manager = std::make_unique<StreamManager>(nullptr, config.get());
        started = std::make_unique<QSignalSpy>(manager.get(), &StreamManager::streamStarted);
        stopped = std::make_unique<QSignalSpy>(manager.get(), &StreamManager::streamStopped);
        pictures = std::make_unique<QSignalSpy>(manager.get(), &StreamManager::frameCaptured);

        cameraId = deviceIdNamed(manager->videoDevices(), "Test Pattern Camera");
        microphoneId = deviceIdNamed(manager->audioDevices(), "Tone Microphone");
        ASSERT_FALSE(cameraId.isEmpty());
        ASSERT_FALSE(microphoneId.isEmpty());
        ASSERT_EQ(manager->startCapture(cameraId, cameraResolution, cameraFps), QString());
    }

    void TearDown() override
    {
        pictures.reset();
        stopped.reset();
        started.reset();
        manager.reset();
        SyntheticDevices::restoreDefaults();
        CaptureBackends::setTestDevicesEnabled(false);
        setTestDevicesEnabled(false);
    }

    void startBroadcast(const RtmpTestServer& server)
    {
        manager->startStream(manager->captureSettings(), microphoneId, server.url(), streamKey,
                             false);
    }

    ::testing::AssertionResult waitForStart()
    {
        if (started->count() == 0 && !started->wait(startTimeoutMs))
            return ::testing::AssertionFailure() << "no streamStarted; stops: " << stopped->count();
        if (manager->status() != StreamManager::Started)
            return ::testing::AssertionFailure() << "status " << manager->status();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult stoppedWith(StreamManager::Status previous,
                                           std::optional<StreamManager::Error> error)
    {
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

    // The preview goes on whatever happened to the broadcast.
    ::testing::AssertionResult cameraStillDelivers()
    {
        if (!manager->isVideoCapturing())
            return ::testing::AssertionFailure() << "the camera was stopped";
        pictures->clear();
        if (!pictures->wait(pictureTimeoutMs))
            return ::testing::AssertionFailure() << "no picture after the stop";
        return ::testing::AssertionSuccess();
    }

    LogCapture log;
    QTemporaryDir folder;
    std::unique_ptr<Config> config;
    std::unique_ptr<StreamManager> manager;
    std::unique_ptr<QSignalSpy> started;
    std::unique_ptr<QSignalSpy> stopped;
    std::unique_ptr<QSignalSpy> pictures;
    QString cameraId;
    QString microphoneId;
};

// Every distance between neighbouring packets of one kind above `limitMs`, as "pts+gap".
QStringList gapsAbove(const QVector<MediaProbe::Packet>& packets, qint64 limitMs)
{
    QStringList gaps;
    for (int i = 1; i < packets.size(); ++i) {
        const qint64 gap = packets[i].pts - packets[i - 1].pts;
        if (gap > limitMs)
            gaps.append(QString("%1+%2").arg(packets[i - 1].pts).arg(gap));
    }
    return gaps;
}

// The capture times of the pictures the camera delivers while it exists, read before the
// stream control rewrites them to stream time.
class CaptureTimes
{
public:
    explicit CaptureTimes(StreamManager& manager)
    {
        connection = QObject::connect(&manager, &StreamManager::frameCaptured,
                                      [this](std::shared_ptr<MyFrame> framePtr) {
                                          timesUs.append(framePtr->timestampUs);
                                      });
    }
    ~CaptureTimes() { QObject::disconnect(connection); }

    QVector<qint64> takeAll()
    {
        QObject::disconnect(connection);
        return std::move(timesUs);
    }

private:
    QMetaObject::Connection connection;
    QVector<qint64> timesUs;
};

qint64 largestGapUs(const QVector<qint64>& timesUs)
{
    qint64 largest = 0;
    for (int i = 1; i < timesUs.size(); ++i)
        largest = std::max(largest, timesUs[i] - timesUs[i - 1]);
    return largest;
}

QVector<MediaProbe::Packet> packetsOf(const QVector<MediaProbe::Packet>& all, const QString& kind)
{
    QVector<MediaProbe::Packet> selected;
    for (const MediaProbe::Packet& packet : all) {
        if (packet.codecType == kind)
            selected.append(packet);
    }
    std::sort(selected.begin(), selected.end(),
              [](const auto& a, const auto& b) { return a.pts < b.pts; });
    return selected;
}

} // namespace

TEST_F(StreamBroadcastTest, ThirtySecondsArriveWithSoundAndPicturesInStep)
{
    // How long the broadcast runs, and what of it must at least have arrived.
    constexpr int broadcastMs = 30000;
    constexpr qint64 minimumRecordedMs = 25000;
    // One AAC frame: 1024 samples at 48000 Hz.
    constexpr qint64 aacFrameMs = 22;
    // Pictures that may be missing from the recording: those before the first sound block
    // and those still queued when the broadcast stops.
    constexpr int unsentPictures = 15;

    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    CaptureTimes captured(*manager);
    startBroadcast(server);
    ASSERT_TRUE(waitForStart());

    QTest::qWait(broadcastMs);
    ASSERT_EQ(manager->status(), StreamManager::Started) << log.lines().join('\n').toStdString();
    manager->stopStream();
    const QVector<qint64> captureTimesUs = captured.takeAll();
    ASSERT_TRUE(stoppedWith(StreamManager::Started, std::nullopt));
    server.stop();

    MediaProbe probe;
    const QString recording = server.recordedFlvPath(streamKey);
    ASSERT_TRUE(server.waitForRecording(streamKey));
    const QVector<MediaProbe::Packet> all = probe.packets(recording);
    ASSERT_FALSE(all.isEmpty()) << probe.lastError().toStdString();
    const QVector<MediaProbe::Packet> video = packetsOf(all, "video");
    const QVector<MediaProbe::Packet> audio = packetsOf(all, "audio");
    ASSERT_FALSE(video.isEmpty());
    ASSERT_FALSE(audio.isEmpty());

    EXPECT_LE(std::abs(video.first().pts - audio.first().pts), frameIntervalMs);
    EXPECT_LE(std::abs(video.last().pts - audio.last().pts), frameIntervalMs);
    EXPECT_GE(video.last().pts, minimumRecordedMs);
    EXPECT_GE(audio.last().pts, minimumRecordedMs);

    // A loaded machine may hold up the camera itself; the broadcast must add no hole of its own.
    const qint64 videoGapLimitMs =
        std::max(3 * frameIntervalMs, largestGapUs(captureTimesUs) / 1000 + frameIntervalMs);
    EXPECT_EQ(gapsAbove(video, videoGapLimitMs).join(" ").toStdString(), "");
    EXPECT_GE(video.size(), captureTimesUs.size() - unsentPictures);
    EXPECT_EQ(gapsAbove(audio, 2 * aacFrameMs).join(" ").toStdString(), "");
    EXPECT_EQ(probe.decodeErrors(recording), QString());

    EXPECT_TRUE(cameraStillDelivers());
}

TEST_F(StreamBroadcastTest, ServerThatGoesAwayEndsTheStreamWithNetworkError)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    startBroadcast(server);
    ASSERT_TRUE(waitForStart());
    QTest::qWait(1000);

    server.stop();
    EXPECT_TRUE(stoppedWith(StreamManager::Started, StreamManager::NetworkError));
    EXPECT_EQ(manager->status(), StreamManager::Stopped);
    EXPECT_TRUE(cameraStillDelivers());
}

TEST_F(StreamBroadcastTest, RefusedPublishEndsTheStartWithProtocolError)
{
    RtmpTestServer::Options options;
    options.denyPublish = true;
    RtmpTestServer server(options);
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    startBroadcast(server);

    EXPECT_TRUE(stoppedWith(StreamManager::Starting, StreamManager::ProtocolError));
    EXPECT_EQ(started->count(), 0);
    EXPECT_TRUE(cameraStillDelivers());
}

TEST_F(StreamBroadcastTest, LostMicrophoneEndsTheStreamWithMicrophoneError)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    startBroadcast(server);
    ASSERT_TRUE(waitForStart());

    for (const SyntheticDevice& device : SyntheticDevices::list(DeviceCategory::AudioInput)) {
        device.control->setLost(true);
        device.control->postEvent(31);
    }
    EXPECT_TRUE(stoppedWith(StreamManager::Started, StreamManager::MicrophoneError));
    EXPECT_GE(log.count(QtInfoMsg, component, "Audio capture error"), 1);
    EXPECT_TRUE(cameraStillDelivers());
}

TEST_F(StreamBroadcastTest, WithSoundPicturesBeforeTheFirstBlockAreNotSent)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    // No event is handled between these calls, so only the scripted records reach the clock.
    startBroadcast(server);
    ASSERT_EQ(manager->status(), StreamManager::Starting);

    auto picture = [](qint64 captureTimeUs) {
        auto videoFrame = std::make_shared<QVideoFrame>(640 * 480 * 2, cameraResolution, 640 * 2,
                                                        QVideoFrame::Format_YUYV);
        videoFrame->map(QAbstractVideoBuffer::ReadWrite);
        return std::make_shared<MyFrame>(videoFrame, captureTimeUs);
    };
    auto soundBlock = [](qint64 captureTimeUs) {
        auto block = std::make_shared<MyAudioFrame>();
        block->size = 882;
        block->data = std::shared_ptr<char>(new char[882](), std::default_delete<char[]>());
        block->timestampUs = captureTimeUs;
        return block;
    };
    auto deliverPicture = [&](const std::shared_ptr<MyFrame>& frame) {
        QMetaObject::invokeMethod(manager.get(), "onVideoFrameCaptured", Qt::DirectConnection,
                                  Q_ARG(std::shared_ptr<MyFrame>, frame));
    };
    auto deliverSound = [&](const std::shared_ptr<MyAudioFrame>& block) {
        QMetaObject::invokeMethod(manager.get(), "onAudioFrameCaptured", Qt::DirectConnection,
                                  Q_ARG(std::shared_ptr<MyAudioFrame>, block));
    };

    const auto early = picture(1000000);
    deliverPicture(early);
    EXPECT_EQ(early->timestampUs, 1000000) << "a picture before any sound is not sent";
    deliverSound(soundBlock(1010000));
    const auto first = picture(1040000);
    deliverPicture(first);
    EXPECT_EQ(first->timestampUs, 30000);

    manager->stopStream();
    EXPECT_TRUE(stoppedWith(StreamManager::Starting, std::nullopt));
}

TEST_F(StreamBroadcastTest, AudioBitrateTheEngineRefusesEndsTheStartWithMicrophoneError)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    config->setValue("audioBitrate", 0);
    startBroadcast(server);
    EXPECT_TRUE(stoppedWith(StreamManager::Starting, StreamManager::MicrophoneError));
    EXPECT_EQ(log.count(QtInfoMsg, component, "Failed to start ffmpeg stream"), 1);
    EXPECT_TRUE(cameraStillDelivers());
}

TEST_F(StreamBroadcastTest, BroadcastWithoutMicrophoneCarriesOnlyPictures)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    manager->startStream(manager->captureSettings(), QString(), server.url(), streamKey, false);
    ASSERT_TRUE(waitForStart());
    QTest::qWait(3000);
    manager->stopStream();
    ASSERT_TRUE(stoppedWith(StreamManager::Started, std::nullopt));
    server.stop();

    ASSERT_TRUE(server.waitForRecording(streamKey));
    MediaProbe probe;
    const QVector<MediaProbe::Packet> all = probe.packets(server.recordedFlvPath(streamKey));
    const QVector<MediaProbe::Packet> video = packetsOf(all, "video");
    ASSERT_FALSE(video.isEmpty()) << probe.lastError().toStdString();
    EXPECT_TRUE(packetsOf(all, "audio").isEmpty());
    EXPECT_LE(video.first().pts, frameIntervalMs);
    EXPECT_TRUE(cameraStillDelivers());
}
