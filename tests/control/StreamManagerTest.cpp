/*
 * Tests the stream manager's states and clock without a real broadcast. Slots that are normally
 * reached by queued engine and capture reports are invoked directly by name, so each transition
 * happens synchronously and can be checked at once. A stream goes from Stopped to Starting on
 * startStream, to Started on the engine's start report, and back to Stopped, with streamStopped
 * carrying the previous status and an optional error. While a stream runs, captured pictures are
 * rewritten in place to stream time; while stopped, they pass through unchanged.
 */
#include "tests/support/LogCapture.h"

#include "app/Config.h"
#include "stream/StreamManager.h"

#include <QCameraViewfinderSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <gtest/gtest.h>

namespace {

const QString component = QStringLiteral("StreamManager");

// A 127.0.0.1 port that nothing listens on: the engine's connection is refused, which the
// tests only let arrive when they want it to.
quint16 closedLocalPort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, and the server closes when it goes out of scope,
    // which leaves that port with no listener.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QCameraViewfinderSettings smallCameraMode(QVideoFrame::PixelFormat format = QVideoFrame::Format_YUV420P)
{
    QCameraViewfinderSettings settings;
    settings.setResolution(320, 240);
    settings.setMinimumFrameRate(15);
    settings.setMaximumFrameRate(30);
    settings.setPixelFormat(format);
    return settings;
}

std::shared_ptr<MyFrame> pictureAt(qint64 captureTimeUs)
{
    // YUV420P at 320x240 is a 76800-byte luma plane plus two quarter-size chroma planes:
    // 320*240*3/2 = 115200 bytes, with 320 bytes per luma line.
    auto picture = std::make_shared<QVideoFrame>(320 * 240 * 3 / 2, QSize(320, 240), 320,
                                                 QVideoFrame::Format_YUV420P);
    picture->map(QAbstractVideoBuffer::ReadWrite);
    return std::make_shared<MyFrame>(picture, captureTimeUs);
}

// A stream control with its own config.ini, a log capture and spies on its reports. The
// engine's own reports are queued: they arrive only when a test runs the event loop.
class StreamManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Each fixture instance has its own temporary folder, so a setting written by one test
        // never reaches another.
        config = std::make_unique<Config>(folder.filePath("config.ini"), nullptr);
        manager = std::make_unique<StreamManager>(nullptr, config.get());
        // The spies are attached right after construction, so every emission during the test is
        // recorded.
        started = std::make_unique<QSignalSpy>(manager.get(), &StreamManager::streamStarted);
        stopped = std::make_unique<QSignalSpy>(manager.get(), &StreamManager::streamStopped);
        pictures = std::make_unique<QSignalSpy>(manager.get(), &StreamManager::frameCaptured);
        // The URL points at the closed port, so a real engine connection can only be refused.
        url = QString("rtmp://127.0.0.1:%1/live").arg(closedLocalPort());
    }

    void TearDown() override
    {
        // The spies go first, so any stop reported during the manager's destruction reaches no
        // spy. The manager then goes before config, which it was given by pointer.
        pictures.reset();
        stopped.reset();
        started.reset();
        manager.reset();
    }

    void startWithoutSound(QVideoFrame::PixelFormat format = QVideoFrame::Format_YUV420P)
    {
        // Starts with the small camera mode and an empty microphone name. The tests show that in
        // such a stream the first picture sets time zero.
        manager->startStream(smallCameraMode(format), QString(), url, "key", false);
    }

    void engineReportsStart()
    {
        // Delivers the engine's start report at once instead of waiting for the queued one.
        QMetaObject::invokeMethod(manager.get(), "onFFmpegStreamStarted", Qt::DirectConnection);
    }

    void engineReportsError(FFmpegRtmpStreamManager::Error error)
    {
        QMetaObject::invokeMethod(manager.get(), "onFFmpegStreamError", Qt::DirectConnection,
                                  Q_ARG(FFmpegRtmpStreamManager::Error, error));
    }

    void cameraDelivers(const std::shared_ptr<MyFrame>& picture)
    {
        QMetaObject::invokeMethod(manager.get(), "onVideoFrameCaptured", Qt::DirectConnection,
                                  Q_ARG(std::shared_ptr<MyFrame>, picture));
    }

    void expectOneStop(StreamManager::Status previous, std::optional<StreamManager::Error> error)
    {
        ASSERT_EQ(stopped->count(), 1);
        // takeFirst removes the record, so a later call in the same test counts only the stops
        // that came after it.
        const QList<QVariant> arguments = stopped->takeFirst();
        EXPECT_EQ(arguments.at(0).value<StreamManager::Status>(), previous);
        // An empty optional means no error, as for a requested stop.
        EXPECT_EQ(arguments.at(1).value<std::optional<StreamManager::Error>>(), error);
        EXPECT_EQ(manager->status(), StreamManager::Stopped);
    }

    LogCapture log;
    QTemporaryDir folder;
    std::unique_ptr<Config> config;
    std::unique_ptr<StreamManager> manager;
    std::unique_ptr<QSignalSpy> started;
    std::unique_ptr<QSignalSpy> stopped;
    std::unique_ptr<QSignalSpy> pictures;
    QString url;
};

} // namespace

TEST_F(StreamManagerTest, StartsInStoppedState)
{
    EXPECT_EQ(manager->status(), StreamManager::Stopped);
}

TEST_F(StreamManagerTest, StartWhileStartingOrStartedChangesNothing)
{
    startWithoutSound();
    ASSERT_EQ(manager->status(), StreamManager::Starting);

    startWithoutSound();
    EXPECT_EQ(manager->status(), StreamManager::Starting);
    // A start while Starting changes nothing and only logs a critical line, once per rejected
    // call.
    EXPECT_EQ(log.countFrom(QtCriticalMsg, component, "Trying to start a stream that is not stopped"), 1);

    engineReportsStart();
    ASSERT_EQ(manager->status(), StreamManager::Started);
    startWithoutSound();
    EXPECT_EQ(manager->status(), StreamManager::Started);
    EXPECT_EQ(log.countFrom(QtCriticalMsg, component, "Trying to start a stream that is not stopped"), 2);

    EXPECT_EQ(started->count(), 1);
    EXPECT_EQ(stopped->count(), 0);
    // Only the first start reached the engine: there is neither a second "Starting a stream" line
    // nor the engine's already-started complaint.
    EXPECT_EQ(log.countFrom(component, "Starting a stream"), 1);
    EXPECT_EQ(log.countFrom("FFmpegRtmpStreamManager", "FFMPEG stream already started"), 0);
}

TEST_F(StreamManagerTest, RequestedStopReportsThePreviousStatusWithoutError)
{
    startWithoutSound();
    manager->stopStream();
    expectOneStop(StreamManager::Starting, std::nullopt);

    startWithoutSound();
    engineReportsStart();
    manager->stopStream();
    expectOneStop(StreamManager::Started, std::nullopt);
}

TEST_F(StreamManagerTest, SecondStopOnlyLogsAlreadyStopped)
{
    startWithoutSound();
    manager->stopStream();
    ASSERT_EQ(stopped->count(), 1);

    manager->stopStream();
    EXPECT_EQ(stopped->count(), 1);
    EXPECT_EQ(log.countFrom(QtInfoMsg, component, "Already stopped!"), 1);
    // The "?" line is logged on every stop request, but the "!" line only when a stream is
    // actually stopped.
    EXPECT_EQ(log.countFrom(component, "Stopping a stream?"), 2);
    EXPECT_EQ(log.countFrom(component, "Stopping a stream!"), 1);
}

TEST_F(StreamManagerTest, EngineErrorsEndTheStreamWithTheirReason)
{
    struct Case
    {
        FFmpegRtmpStreamManager::Error engineError;
        StreamManager::Error reason;
    };
    // Each engine error paired with the reason the stream must end with. The last row casts the
    // bare value 6 and expects GenericError.
    const Case cases[] = {
        {FFmpegRtmpStreamManager::GeneralError, StreamManager::GenericError},
        {FFmpegRtmpStreamManager::VideoFormatError, StreamManager::CameraError},
        {FFmpegRtmpStreamManager::AudioFormatError, StreamManager::MicrophoneError},
        {FFmpegRtmpStreamManager::ConnectionError, StreamManager::NetworkError},
        {FFmpegRtmpStreamManager::ConnectionRefused, StreamManager::ProtocolError},
        {FFmpegRtmpStreamManager::VideoBufferOverflow, StreamManager::BufferOverflow},
        {static_cast<FFmpegRtmpStreamManager::Error>(6), StreamManager::GenericError},
    };
    for (const Case& c : cases) {
        // Each error is tried once while Starting and once after the engine has reported the
        // start.
        for (bool running : {false, true}) {
            SCOPED_TRACE(testing::Message() << "engine error " << int(c.engineError)
                                            << (running ? " while started" : " while starting"));
            startWithoutSound();
            if (running)
                engineReportsStart();
            engineReportsError(c.engineError);
            expectOneStop(running ? StreamManager::Started : StreamManager::Starting, c.reason);
        }
    }
    // Seven cases, each tried while starting and while started, give 14 error lines.
    EXPECT_EQ(log.countFrom(QtInfoMsg, component, "FFmpeg stream error"), 14);
}

TEST_F(StreamManagerTest, EngineReportsAfterTheStopAreIgnored)
{
    startWithoutSound();
    manager->stopStream();
    // After the clear, any stop counted below could only come from the late reports.
    stopped->clear();

    engineReportsError(FFmpegRtmpStreamManager::ConnectionError);
    engineReportsStart();

    EXPECT_EQ(manager->status(), StreamManager::Stopped);
    EXPECT_EQ(stopped->count(), 0);
    EXPECT_EQ(started->count(), 0);
    // Late reports are dropped without even logging the error.
    EXPECT_EQ(log.countFrom(component, "FFmpeg stream error"), 0);
}

TEST_F(StreamManagerTest, RefusedConnectionArrivesAsProtocolErrorWhileStarting)
{
    startWithoutSound();
    // This test alone runs the event loop: the real engine's refused connection arrives queued
    // within 10 s and maps to ProtocolError, matching ConnectionRefused in the table above.
    ASSERT_TRUE(stopped->wait(10000));
    expectOneStop(StreamManager::Starting, StreamManager::ProtocolError);
    EXPECT_EQ(started->count(), 0);
}

TEST_F(StreamManagerTest, AudioCaptureErrorEndsTheStreamAndIsHarmlessWhenStopped)
{
    startWithoutSound();
    engineReportsStart();
    QMetaObject::invokeMethod(manager.get(), "onAudioCaptureError", Qt::DirectConnection);
    expectOneStop(StreamManager::Started, StreamManager::MicrophoneError);

    // A second capture error is logged again but finds the stream stopped, so it emits no further
    // streamStopped.
    QMetaObject::invokeMethod(manager.get(), "onAudioCaptureError", Qt::DirectConnection);
    EXPECT_EQ(stopped->count(), 0);
    EXPECT_EQ(log.countFrom(QtInfoMsg, component, "Audio capture error"), 2);
    EXPECT_EQ(log.countFrom(QtInfoMsg, component, "Already stopped!"), 1);
}

TEST_F(StreamManagerTest, MicrophoneThatDoesNotStartEndsTheStartAtOnce)
{
    // No device has this microphone name, so startStream fails before the engine is set up and
    // reports the stop from inside the call.
    manager->startStream(smallCameraMode(), "No microphone has this name", url, "key", false);
    expectOneStop(StreamManager::Starting, StreamManager::MicrophoneError);
    EXPECT_EQ(log.countFrom(QtInfoMsg, component, "Failed to start microphone capture"), 1);
    EXPECT_EQ(log.countFrom("FFmpegRtmpStreamManager", "Setting up a stream start"), 0);
}

TEST_F(StreamManagerTest, EngineThatRefusesTheStartEndsItWithTheMappedReason)
{
    // The engine refuses a JPEG camera mode at start, and this is reported as a camera error.
    startWithoutSound(QVideoFrame::Format_Jpeg);
    expectOneStop(StreamManager::Starting, StreamManager::CameraError);
    EXPECT_EQ(log.countFrom(QtInfoMsg, component, "Failed to start ffmpeg stream"), 1);

    // A video bitrate of 0 is refused as well, this time mapped to GenericError.
    config->setValue("videoBitrate", 0);
    startWithoutSound();
    expectOneStop(StreamManager::Starting, StreamManager::GenericError);

    config->setValue("videoBitrate", 500000);
    // Each failed start released the engine: the next one is accepted.
    startWithoutSound();
    EXPECT_EQ(manager->status(), StreamManager::Starting);
    EXPECT_EQ(stopped->count(), 0);
}

TEST_F(StreamManagerTest, PicturesReachThePreviewUnchangedWhileStopped)
{
    // While stopped, the same shared picture object is passed on to frameCaptured and its capture
    // time is left as it is.
    const auto picture = pictureAt(7000000);
    cameraDelivers(picture);
    ASSERT_EQ(pictures->count(), 1);
    EXPECT_EQ(pictures->first().at(0).value<std::shared_ptr<MyFrame>>(), picture);
    EXPECT_EQ(picture->timestampUs, 7000000);
}

TEST_F(StreamManagerTest, WithoutSoundTheFirstPictureIsTimeZero)
{
    startWithoutSound();
    // first sets time zero at 7000000 us, so second becomes 7040000 - 7000000 = 40000, and late,
    // 10000 us before zero, is clamped to 0.
    const auto first = pictureAt(7000000);
    const auto second = pictureAt(7040000);
    const auto late = pictureAt(6990000);
    cameraDelivers(first);
    cameraDelivers(second);
    cameraDelivers(late);

    EXPECT_EQ(pictures->count(), 3);
    EXPECT_EQ(first->timestampUs, 0);
    EXPECT_EQ(second->timestampUs, 40000);
    EXPECT_EQ(late->timestampUs, 0) << "a picture from before time zero is sent at 0";
}

TEST_F(StreamManagerTest, SoundBlocksAreIgnoredInABroadcastWithoutMicrophone)
{
    startWithoutSound();
    cameraDelivers(pictureAt(1000000));

    // A block still on its way from an earlier broadcast's microphone, with a large gap that
    // would pull every later picture back to 0 if it were taken as this broadcast's sound.
    auto block = std::make_shared<MyAudioFrame>();
    block->size = 882;
    block->data = std::shared_ptr<char>(new char[882](), std::default_delete<char[]>());
    block->timestampUs = 1010000;
    block->durationGapUs = 500000;
    QMetaObject::invokeMethod(manager.get(), "onAudioFrameCaptured", Qt::DirectConnection,
                              Q_ARG(std::shared_ptr<MyAudioFrame>, block));

    const auto next = pictureAt(1040000);
    cameraDelivers(next);
    // 1040000 - 1000000 = 40000: the clock still counts from the first picture, as if the sound
    // block had never arrived.
    EXPECT_EQ(next->timestampUs, 40000);
}

TEST_F(StreamManagerTest, EngineGetsTheMiddleOfTheFrameRateRange)
{
    startWithoutSound();
    // (15 + 30) / 2 = 22.5, which is truncated to 22 for the engine.
    EXPECT_EQ(log.countFrom(QtInfoMsg, "FFmpegRtmpStreamManager",
                        "signalling the encoder thread to start streaming. fps 22"),
              1);
}

TEST_F(StreamManagerTest, NextStreamStartsItsOwnClock)
{
    startWithoutSound();
    cameraDelivers(pictureAt(1000000));
    manager->stopStream();

    const auto afterStop = pictureAt(2000000);
    // After the stop the picture keeps its capture time of 2000000 us.
    cameraDelivers(afterStop);
    EXPECT_EQ(afterStop->timestampUs, 2000000);

    startWithoutSound();
    const auto first = pictureAt(3000000);
    cameraDelivers(first);
    // The new stream's first picture, at 3000000 us, becomes its time zero; the earlier stream's
    // picture at 1000000 no longer counts.
    EXPECT_EQ(first->timestampUs, 0);
}

TEST_F(StreamManagerTest, DestructionStopsTheStream)
{
    startWithoutSound();
    // Destroying the manager while Starting emits one streamStopped, with Starting as the previous
    // status and no error.
    manager.reset();
    ASSERT_EQ(stopped->count(), 1);
    EXPECT_EQ(stopped->first().at(0).value<StreamManager::Status>(), StreamManager::Starting);
    EXPECT_FALSE(stopped->first().at(1).value<std::optional<StreamManager::Error>>().has_value());
}

TEST_F(StreamManagerTest, UnknownCameraIsReportedNotCaptured)
{
    EXPECT_TRUE(manager->resolutions("no such camera", false).isEmpty());
    // startCapture returns a non-empty result for a camera that does not exist, and nothing starts
    // capturing.
    EXPECT_FALSE(manager->startCapture("no such camera", QSize(640, 480), 25).isEmpty());
    EXPECT_FALSE(manager->isVideoCapturing());
    // Calling stopCapture when nothing is capturing changes nothing.
    manager->stopCapture();
    EXPECT_FALSE(manager->isVideoCapturing());
}
