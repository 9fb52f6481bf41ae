/*
 * Runs whole broadcasts against a local RTMP test server through the fixture's stream manager and
 * checks how each one ends. The checks cover the previous status and error in the stop report, the
 * log lines, and, where the server records, the packets in its FLV file. Most tests finish by
 * checking that the camera still delivers pictures after the broadcast is over. One test calls the
 * manager's capture slots by hand before any queued event runs, to trace how the first sound block
 * sets time zero.
 */
#include "BroadcastFixture.h"

#include "platform/capture/SyntheticDevices.h"

#include <QTest>

namespace {

// The logging category under which the stream manager's lines are counted.
const QString component = QStringLiteral("StreamManager");

// Broadcasts that end, by request or by a failure, each followed by a look at the preview.
class StreamBroadcastTest : public BroadcastFixture
{
};

} // namespace


TEST_F(StreamBroadcastTest, ServerThatGoesAwayEndsTheStreamWithNetworkError)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    startBroadcast(server);
    ASSERT_TRUE(waitForStart());
    // Streams for a second so that the server's loss is seen while the status is Started, not
    // Starting.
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

    // The server refuses the publish, so the broadcast ends before streamStarted is ever emitted.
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
        // Every audio input device is marked lost and posted event 31 while the broadcast is
        // Started.
        device.control->setLost(true);
        device.control->postEvent(31);
    }
    EXPECT_TRUE(stoppedWith(StreamManager::Started, StreamManager::MicrophoneError));
    EXPECT_GE(log.countFrom(QtInfoMsg, component, "Audio capture error"), 1);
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
        // A 640x480 YUYV buffer uses two bytes per pixel, so each line is 640*2 bytes and the
        // whole buffer is 640*480*2 bytes.
        auto videoFrame = std::make_shared<QVideoFrame>(640 * 480 * 2, cameraResolution, 640 * 2,
                                                        QVideoFrame::Format_YUYV);
        videoFrame->map(QAbstractVideoBuffer::ReadWrite);
        return std::make_shared<MyFrame>(videoFrame, captureTimeUs);
    };
    auto soundBlock = [](qint64 captureTimeUs) {
        auto block = std::make_shared<MyAudioFrame>();
        block->size = 882;
        // Zero-filled sound data of 882 bytes. The array deleter matches the new[] that allocated
        // it.
        block->data = std::shared_ptr<char>(new char[882](), std::default_delete<char[]>());
        block->timestampUs = captureTimeUs;
        return block;
    };
    auto deliverPicture = [&](const std::shared_ptr<MyFrame>& frame) {
        // A direct invocation by slot name runs the manager's handler before it returns, so the
        // frame's timestamp can be read right afterwards.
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
    // The first sound block, captured at 1010000 us, sets time zero.
    deliverSound(soundBlock(1010000));
    const auto first = picture(1040000);
    deliverPicture(first);
    // 1040000 - 1010000 = 30000: the picture is rewritten in place to stream time, counted from
    // the first sound block.
    EXPECT_EQ(first->timestampUs, 30000);

    manager->stopStream();
    EXPECT_TRUE(stoppedWith(StreamManager::Starting, std::nullopt));
}

TEST_F(StreamBroadcastTest, AudioBitrateTheEngineRefusesEndsTheStartWithMicrophoneError)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    // An audio bitrate of 0 makes the engine refuse the start, and the manager reports this as a
    // microphone error.
    config->setValue("audioBitrate", 0);
    startBroadcast(server);
    EXPECT_TRUE(stoppedWith(StreamManager::Starting, StreamManager::MicrophoneError));
    EXPECT_EQ(log.countFrom(QtInfoMsg, component, "Failed to start ffmpeg stream"), 1);
    EXPECT_TRUE(cameraStillDelivers());
}

TEST_F(StreamBroadcastTest, BroadcastWithoutMicrophoneCarriesOnlyPictures)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    // An empty microphone name gives a broadcast with no sound source.
    manager->startStream(manager->captureSettings(), QString(), server.url(), streamKey, false);
    ASSERT_TRUE(waitForStart());
    QTest::qWait(3000);
    manager->stopStream();
    ASSERT_TRUE(stoppedWith(StreamManager::Started, std::nullopt));
    server.stop();

    // The recording is read only after the server has stopped and the wait for its file has
    // succeeded.
    ASSERT_TRUE(server.waitForRecording(streamKey));
    MediaProbe probe;
    const QVector<MediaProbe::Packet> all = probe.packets(server.recordedFlvPath(streamKey));
    const QVector<MediaProbe::Packet> video = packetsOf(all, "video");
    ASSERT_FALSE(video.isEmpty()) << probe.lastError().toStdString();
    EXPECT_TRUE(packetsOf(all, "audio").isEmpty());
    // With no sound to set time zero, the first picture starts the clock, so the first video
    // packet lies within one frame interval of 0.
    EXPECT_LE(video.first().pts, frameIntervalMs);
    EXPECT_TRUE(cameraStillDelivers());
}
