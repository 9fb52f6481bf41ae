/*
 * Drives the DirectShow capture layer, and the VideoManager built on top of it, against synthetic
 * cameras whose capabilities each test declares. A scripted camera produces nothing by itself. The
 * test pushes samples through the shared control, then waits on the main thread, with events
 * processed, for the frames VideoManager relays into the fixture's list. Checks read back what the
 * manager wrote to the camera, the settings it reports, the layout of the frames and the log lines
 * it emitted. Each test gets a fresh config.ini in its own temporary directory.
 */
#include "SyntheticCaptureFixture.h"

#include "app/Config.h"
#include "capture/CaptureMetaTypes.h"
#include "capture/DirectShowVideoManager.h"
#include "capture/VideoManager.h"
#include "ui/LangKeys.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Upper bound for every wait in this file; a wait that runs out fails its assertion instead of
// hanging the test.
constexpr int waitMs = 5000;
// Device path the scripted camera is registered under; startCapture and resolutions find the
// camera by this string.
const char* const cameraPath = "synthetic:test-camera";

class VideoCaptureTest : public SyntheticCaptureFixture
{
protected:
    void SetUp() override
    {
        SyntheticCaptureFixture::SetUp();
        // The config lives in the temporary directory, so a setting one test writes, such as
        // isExoticResolutionsAllowed, cannot reach another test; the directory is removed together
        // with the fixture.
        config = std::make_unique<Config>(configDir.filePath("config.ini"), nullptr);
    }

    // One camera with these capabilities that delivers only what the test scripts.
    std::shared_ptr<SyntheticDeviceControl> useScriptedCamera(std::vector<SyntheticCapability> capabilities)
    {
        SyntheticDevice device = camera("Scripted Camera", cameraPath, std::move(capabilities));
        device.control->setGeneratesSamples(false);
        useCameras({device});
        // The returned control stays shared with the registered device, so the test can still push
        // samples and read the format the manager set after the manager has opened the camera.
        return device.control;
    }

    // Collects the frames VideoManager relays.
    void collectFrames(VideoManager& manager)
    {
        // The lambda appends to the fixture's list, which outlives every manager a test creates,
        // so frames stay readable after stopCapture.
        QObject::connect(&manager, &VideoManager::frameCaptured,
                         [this](std::shared_ptr<MyFrame> frame) { frames.push_back(frame); });
    }

    bool waitForFrames(size_t count)
    {
        // qWaitFor keeps the event loop running, so frames delivered by queued signals arrive
        // while it waits; it returns false after waitMs. The check is "at least count", so a test
        // that needs an exact number compares frames.size() afterwards.
        return QTest::qWaitFor([this, count] { return frames.size() >= count; }, waitMs);
    }

    // Wraps raw bytes in a sample whose other fields keep their defaults; tests set
    // changedMediaType or withoutData on the result when they need them.
    static ScriptedSample sampleOf(std::vector<uint8_t> data)
    {
        ScriptedSample sample;
        sample.data = std::move(data);
        return sample;
    }

    QTemporaryDir configDir;
    std::unique_ptr<Config> config;
    // Every frame relayed since collectFrames, in arrival order.
    std::vector<std::shared_ptr<MyFrame>> frames;
};

// The first capability is skipped with one warning. Of the two usable 640x480 formats the earlier
// one, YUY2, wins over RGB24, and a set-format count of one shows the camera was written just once
// rather than tried format by format.
TEST_F(VideoCaptureTest, StartsInTheCamerasFirstUsableFormatOfTheSizeAndLogsTheCompressedOneAsUnsupported)
{
    const auto control = useScriptedCamera({videoCapability(MediaSubtype::Unsupported, 640, 480),
                                            videoCapability(MediaSubtype::YUY2, 640, 480),
                                            videoCapability(MediaSubtype::RGB24, 640, 480)});
    DirectShowVideoManager manager(nullptr);
    ASSERT_TRUE(manager.init());
    ASSERT_TRUE(manager.startCapture(cameraPath, QSize(640, 480), 30));

    ASSERT_TRUE(control->lastSetFormat().has_value());
    EXPECT_EQ(control->lastSetFormat()->subtype, MediaSubtype::YUY2);
    EXPECT_EQ(control->setFormatCount(), 1);
    EXPECT_EQ(manager.currentSettings().pixelFormat(), QVideoFrame::Format_YUYV);
    EXPECT_EQ(manager.currentSettings().resolution(), QSize(640, 480));
    EXPECT_EQ(log.count(QtWarningMsg, "Unsupported video format"), 1);
    EXPECT_EQ(log.count(QtInfoMsg, "Started capture"), 1);
    manager.stopCapture();
}

TEST_F(VideoCaptureTest, ClampsTheRequestedFrameRateIntoTheCapabilitysIntervalRange)
{
    struct Case
    {
        int fps;
        int64_t writtenInterval;
    };
    // The capability allows intervals from 333333 to 666666. At 30 fps the manager writes 333333,
    // which is in range. At 60 fps it asks for a shorter interval, which is clamped to 333333. At
    // 10 fps it asks for a longer one, which is clamped to 666666.
    const Case cases[] = {{30, 333333}, {60, 333333}, {10, 666666}};
    for (const Case& c : cases) {
        // Each case builds its own camera and manager, so no format set in an earlier case carries
        // over.
        const auto control = useScriptedCamera({videoCapability(MediaSubtype::YUY2, 640, 480, 333333, 666666)});
        DirectShowVideoManager manager(nullptr);
        ASSERT_TRUE(manager.init());
        ASSERT_TRUE(manager.startCapture(cameraPath, QSize(640, 480), c.fps)) << c.fps;
        EXPECT_EQ(control->lastSetFormat()->video.avgTimePerFrame, c.writtenInterval) << c.fps;
        // The reported settings keep the requested rate, such as 60 or 10, even where the interval
        // written to the camera was clamped.
        EXPECT_EQ(manager.currentSettings().minimumFrameRate(), c.fps);
        EXPECT_EQ(manager.currentSettings().maximumFrameRate(), c.fps);
        manager.stopCapture();
    }
}

TEST_F(VideoCaptureTest, ASizeTheCameraLacksFailsTheStartAndLeavesTheManagerEmpty)
{
    useScriptedCamera({videoCapability(MediaSubtype::YUY2, 640, 480)});
    DirectShowVideoManager manager(nullptr);
    ASSERT_TRUE(manager.init());
    // 1024x768 is not offered, so the low-level manager returns false, ends up not initialised and
    // logs once that it disconnected its graph.
    EXPECT_FALSE(manager.startCapture(cameraPath, QSize(1024, 768), 30));
    EXPECT_FALSE(manager.isInited());
    EXPECT_EQ(log.count(QtInfoMsg, "Failed to start capture"), 1);
    EXPECT_EQ(log.count(QtInfoMsg, "Disconnected the graph"), 1);

    VideoManager videoManager(nullptr, config.get());
    // VideoManager turns the same failure into the generic camera error text and stays stopped.
    EXPECT_EQ(videoManager.startCapture(cameraPath, QSize(1024, 768), 30), LangKeys::tr("error.camera-generic"));
    EXPECT_FALSE(videoManager.isCapturing());
}

TEST_F(VideoCaptureTest, ARefusedSetFormatFailsTheStart)
{
    const auto control = useScriptedCamera({videoCapability(MediaSubtype::YUY2, 640, 480),
                                            videoCapability(MediaSubtype::RGB24, 640, 480)});
    // With setting the format refused, the start fails after a single attempt; the RGB24
    // capability is not tried as a fallback.
    control->failSetFormat(-5);
    DirectShowVideoManager manager(nullptr);
    ASSERT_TRUE(manager.init());
    EXPECT_FALSE(manager.startCapture(cameraPath, QSize(640, 480), 30));
    EXPECT_EQ(control->setFormatCount(), 1);
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to set desired params"), 1);
    EXPECT_FALSE(manager.isInited());
}

TEST_F(VideoCaptureTest, AnUnknownDeviceIdFailsTheStart)
{
    useScriptedCamera({videoCapability(MediaSubtype::YUY2, 640, 480)});
    VideoManager manager(nullptr, config.get());
    // An unknown id gives a non-empty error text from startCapture, an empty size list and one
    // warning that the device was not found.
    EXPECT_FALSE(manager.startCapture("no such camera", QSize(640, 480), 30).isEmpty());
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to find the selected device"), 1);
    EXPECT_FALSE(manager.isCapturing());
    EXPECT_TRUE(manager.resolutions("no such camera", false).isEmpty());
}

TEST_F(VideoCaptureTest, ReversesTheRowsOfAnRgb24Sample)
{
    const auto control = useScriptedCamera({videoCapability(MediaSubtype::RGB24, 4, 2)});
    VideoManager manager(nullptr, config.get());
    collectFrames(manager);
    ASSERT_TRUE(manager.startCapture(cameraPath, QSize(4, 2), 30).isEmpty());

    // At 4x2 in RGB24 a row holds 4 × 3 = 12 bytes, and the sample holds 24. The sample is
    // bottom-up with rowB first, so the relayed frame must start with rowA: rows are reversed
    // while the bytes inside each row stay as they were.
    const std::vector<uint8_t> rowA(12, 0xAA);
    const std::vector<uint8_t> rowB(12, 0xBB);
    std::vector<uint8_t> bottomUp = rowB;
    bottomUp.insert(bottomUp.end(), rowA.begin(), rowA.end());
    control->pushSample(sampleOf(bottomUp));
    ASSERT_TRUE(waitForFrames(1));

    const QVideoFrame& picture = *frames[0]->videoFrame;
    // RGB24 samples come out as BGR24 frames of the same size with a 12-byte line.
    EXPECT_EQ(picture.pixelFormat(), QVideoFrame::Format_BGR24);
    EXPECT_EQ(picture.size(), QSize(4, 2));
    EXPECT_EQ(picture.bytesPerLine(), 12);
    const std::vector<uint8_t> topDown(picture.bits(), picture.bits() + 24);
    EXPECT_EQ(std::vector<uint8_t>(topDown.begin(), topDown.begin() + 12), rowA);
    EXPECT_EQ(std::vector<uint8_t>(topDown.begin() + 12, topDown.end()), rowB);
    manager.stopCapture();
}

TEST_F(VideoCaptureTest, CopiesAnI420SampleWithItsPlanes)
{
    const auto control = useScriptedCamera({videoCapability(MediaSubtype::I420, 640, 480)});
    VideoManager manager(nullptr, config.get());
    collectFrames(manager);
    ASSERT_TRUE(manager.startCapture(cameraPath, QSize(640, 480), 30).isEmpty());
    // An I420 640x480 sample holds a Y plane of 640 × 480 = 307200 bytes and two chroma planes of
    // 320 × 240 = 76800 bytes each, 460800 bytes in all. Y is filled with 16 and both chroma
    // planes with 128.
    std::vector<uint8_t> data(460800, 16);
    std::fill(data.begin() + 640 * 480, data.end(), 128);
    control->pushSample(sampleOf(data));
    ASSERT_TRUE(waitForFrames(1));

    const QVideoFrame& picture = *frames[0]->videoFrame;
    EXPECT_EQ(picture.pixelFormat(), QVideoFrame::Format_YUV420P);
    EXPECT_EQ(picture.mappedBytes(), 460800);
    EXPECT_EQ(picture.bytesPerLine(0), 640);
    // The second plane must start right after the Y plane and hold its 128 fill, so the frame
    // keeps the planar layout of the sample.
    EXPECT_EQ(picture.bits(1) - picture.bits(0), 640 * 480);
    EXPECT_EQ(picture.bits(1)[0], 128);
    manager.stopCapture();
}

TEST_F(VideoCaptureTest, OnlyAbortAndLostEventsReportALostCamera)
{
    const auto control = useScriptedCamera({videoCapability(MediaSubtype::YUY2, 640, 480)});
    VideoManager manager(nullptr, config.get());
    QSignalSpy errors(&manager, &VideoManager::captureError);
    ASSERT_TRUE(manager.startCapture(cameraPath, QSize(640, 480), 30).isEmpty());

    // Event 1 is logged with its code and the wait resumes without any error. The extra 50 ms
    // gives a late captureError time to show up before the count is checked.
    control->postEvent(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return log.count("Sleep again") == 1; }, waitMs));
    QTest::qWait(50);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(log.count(QtInfoMsg, "Got an event 1"), 1);

    // Each of these four codes yields one CameraLost error and one log line, yet capture keeps
    // running: reporting the loss does not stop the manager.
    for (long code : {2L, 3L, 31L, 69L})
        control->postEvent(code);
    ASSERT_TRUE(QTest::qWaitFor([&errors] { return errors.count() >= 4; }, waitMs));
    QTest::qWait(50);
    EXPECT_EQ(errors.count(), 4);
    EXPECT_EQ(errors.at(0).at(0).value<Video::Error>(), Video::CameraLost);
    EXPECT_EQ(log.count(QtInfoMsg, "CAMERA LOST !!!!!"), 4);
    EXPECT_TRUE(manager.isCapturing());
    manager.stopCapture();
}

TEST_F(VideoCaptureTest, ListsCamerasWithTheSameNameByTheirDevicePaths)
{
    // Two devices with the same name are both kept. They are told apart by their paths and listed
    // in enumeration order.
    useCameras({camera("Twin", "path-1", {videoCapability(MediaSubtype::YUY2, 640, 480)}),
                camera("Twin", "path-2", {videoCapability(MediaSubtype::YUY2, 640, 480)})});
    DirectShowVideoManager manager(nullptr);
    const auto devices = manager.devices();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0], qMakePair(QString("Twin"), QString("path-1")));
    EXPECT_EQ(devices[1], qMakePair(QString("Twin"), QString("path-2")));
}

TEST_F(VideoCaptureTest, SkipsCamerasWithoutNameOrPathAndNamesThemInTheLog)
{
    // The first device lacks both a description and a friendly name, so it is skipped with a log
    // line. The second lacks a description but falls back to its friendly name and is listed. The
    // third has no path and is skipped with a log line of its own.
    SyntheticDevice nameless = camera("", "path-1", {});
    nameless.description.reset();
    SyntheticDevice friendly = camera("", "path-2", {});
    friendly.description.reset();
    friendly.friendlyName = "Friendly";
    SyntheticDevice pathless = camera("No Path", "", {});
    pathless.devicePath.reset();
    useCameras({nameless, friendly, pathless});

    DirectShowVideoManager manager(nullptr);
    const auto devices = manager.devices();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0], qMakePair(QString("Friendly"), QString("path-2")));
    EXPECT_EQ(log.count(QtInfoMsg, "Failed to find device description and fiendly name"), 1);
    EXPECT_EQ(log.count(QtInfoMsg, "Failed to find device path"), 1);
}

TEST_F(VideoCaptureTest, NoCameraAtAllIsACriticalLine)
{
    // An empty device set makes enumeration fail with one critical line, and devices() returns an
    // empty list.
    useCameras({});
    DirectShowVideoManager manager(nullptr);
    EXPECT_TRUE(manager.devices().isEmpty());
    EXPECT_EQ(log.count(QtCriticalMsg, "Failed to get the device enumerator"), 1);
}

TEST_F(VideoCaptureTest, ListsASizeOfferedInTwoFormatsOnceAndNoSizeOfAnUnusableFormat)
{
    // 640x480 is offered in both YUY2 and RGB24 yet listed once. 1920x1080 exists only in an
    // unsupported format and is dropped. 320x240 in I420 is kept. The low-level list keeps the
    // camera's order, so 640x480 comes before 320x240.
    useScriptedCamera({videoCapability(MediaSubtype::YUY2, 640, 480), videoCapability(MediaSubtype::RGB24, 640, 480),
                       videoCapability(MediaSubtype::Unsupported, 1920, 1080),
                       videoCapability(MediaSubtype::I420, 320, 240)});
    DirectShowVideoManager manager(nullptr);
    EXPECT_EQ(manager.resolutions(cameraPath), (QList<QSize>{QSize(640, 480), QSize(320, 240)}));
}

TEST_F(VideoCaptureTest, ACapabilityRecordOfTheWrongSizeYieldsNoSizes)
{
    SyntheticDevice device = camera("Odd", cameraPath, {videoCapability(MediaSubtype::YUY2, 640, 480)});
    // The device reports capability records of the audio record size, so none can be read as a
    // video record: the size list is empty and the failure is logged once.
    device.capsRecordSize = audioStreamCapsRecordSize;
    useCameras({device});
    DirectShowVideoManager manager(nullptr);
    EXPECT_TRUE(manager.resolutions(cameraPath).isEmpty());
    EXPECT_EQ(log.count(QtInfoMsg, "Failed to get a VIDEO_STREAM_CONFIG_CAPS"), 1);
}

TEST_F(VideoCaptureTest, ASecondStartIsRefusedAndTheFirstCaptureGoesOn)
{
    const auto control = useScriptedCamera({videoCapability(MediaSubtype::YUY2, 2, 2)});
    VideoManager manager(nullptr, config.get());
    collectFrames(manager);
    ASSERT_TRUE(manager.startCapture(cameraPath, QSize(2, 2), 30).isEmpty());
    // A second start while running returns the generic error and logs once. The first capture must
    // still deliver a frame; a 2x2 YUY2 sample is 2 × 2 × 2 = 8 bytes.
    EXPECT_EQ(manager.startCapture(cameraPath, QSize(2, 2), 30), LangKeys::tr("error.camera-generic"));
    EXPECT_EQ(log.count(QtWarningMsg, "Already started"), 1);
    EXPECT_TRUE(manager.isCapturing());

    control->pushSample(sampleOf(std::vector<uint8_t>(8, 1)));
    EXPECT_TRUE(waitForFrames(1));
    manager.stopCapture();
}

TEST_F(VideoCaptureTest, StopEmitsCaptureStoppedOnceAndNothingWhenAlreadyStopped)
{
    useScriptedCamera({videoCapability(MediaSubtype::YUY2, 640, 480)});
    VideoManager manager(nullptr, config.get());
    QSignalSpy stopped(&manager, &VideoManager::captureStopped);
    // Stopping a manager that never started emits nothing. The repeated stop below is equally
    // silent, so each start yields exactly one captureStopped.
    manager.stopCapture();
    EXPECT_EQ(stopped.count(), 0);

    ASSERT_TRUE(manager.startCapture(cameraPath, QSize(640, 480), 30).isEmpty());
    manager.stopCapture();
    manager.stopCapture();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(manager.isCapturing());

    // Every start after a stop builds a new graph.
    ASSERT_TRUE(manager.startCapture(cameraPath, QSize(640, 480), 30).isEmpty());
    manager.stopCapture();
    EXPECT_EQ(stopped.count(), 2);
}

TEST_F(VideoCaptureTest, AFrameRateBelowOneIsRefused)
{
    useScriptedCamera({videoCapability(MediaSubtype::YUY2, 640, 480)});
    VideoManager manager(nullptr, config.get());
    // A rate of 0 is refused with an error text and nothing starts.
    EXPECT_FALSE(manager.startCapture(cameraPath, QSize(640, 480), 0).isEmpty());
    EXPECT_FALSE(manager.isCapturing());
}

// Bad samples are dropped with their warning; the samples around them still arrive.
TEST_F(VideoCaptureTest, DropsSamplesItCannotUseAndGoesOnCapturing)
{
    const auto control = useScriptedCamera({videoCapability(MediaSubtype::YUY2, 2, 2)});
    VideoManager manager(nullptr, config.get());
    collectFrames(manager);
    ASSERT_TRUE(manager.startCapture(cameraPath, QSize(2, 2), 30).isEmpty());

    // A 2x2 YUY2 sample must be 8 bytes; the size cases below are 7, 9 and 0 bytes long.
    const MediaType normal = makeVideoMediaType(MediaSubtype::YUY2, 2, 2, 333333);
    MediaType cropped = normal;
    // cropped differs from normal only in carrying a source rectangle.
    cropped.video.source = CaptureRect{0, 0, 2, 2};
    const MediaType compressed = makeVideoMediaType(MediaSubtype::Unsupported, 2, 2, 333333);

    struct BadSample
    {
        const char* name;
        ScriptedSample sample;
        const char* warning;
        bool restoresFormat;
    };
    std::vector<BadSample> cases;
    cases.push_back({"too short", sampleOf(std::vector<uint8_t>(7, 0)), "Data sizes: actual, simple and calculated", false});
    cases.push_back({"too long", sampleOf(std::vector<uint8_t>(9, 0)), "Data sizes: actual, simple and calculated", false});
    cases.push_back({"empty", sampleOf({}), "Data sizes: actual, simple and calculated", false});
    ScriptedSample withoutData = sampleOf(std::vector<uint8_t>(8, 0));
    withoutData.withoutData = true;
    cases.push_back({"no data", withoutData, "Failed to get a pointer to camera data", false});
    ScriptedSample croppedSample = sampleOf(std::vector<uint8_t>(8, 0));
    croppedSample.changedMediaType = std::make_shared<MediaType>(cropped);
    cases.push_back({"source rectangle", croppedSample, "Stride ??????????????????", true});
    ScriptedSample compressedSample = sampleOf(std::vector<uint8_t>(8, 0));
    compressedSample.changedMediaType = std::make_shared<MediaType>(compressed);
    cases.push_back({"format change to a compressed format", compressedSample, "Unsupported", true});

    // Each good sample carries a marker byte: 1 for the first case, one more for each case after
    // it, and never the 0 fill of the bad samples. The first byte of the last frame therefore
    // proves that the good sample, and not the bad one, got through.
    uint8_t marker = 1;
    for (BadSample& c : cases) {
        // Clearing the log makes each warning count belong to this case alone.
        log.clear();
        const size_t before = frames.size();
        control->pushSample(c.sample);
        ScriptedSample good = sampleOf(std::vector<uint8_t>(8, marker));
        // After a bad sample that changed the media type, the good one carries the normal 2x2 YUY2
        // type again, so it is judged in the starting format.
        if (c.restoresFormat)
            good.changedMediaType = std::make_shared<MediaType>(normal);
        control->pushSample(good);
        ASSERT_TRUE(waitForFrames(before + 1)) << c.name;
        // The short wait lets a frame from the bad sample, had one been relayed, arrive before the
        // exact count is checked.
        QTest::qWait(20);
        EXPECT_EQ(frames.size(), before + 1) << c.name;
        EXPECT_EQ(frames.back()->videoFrame->bits()[0], marker) << c.name;
        EXPECT_GE(log.count(QtWarningMsg, c.warning), 1) << c.name;
        ++marker;
    }
    EXPECT_TRUE(manager.isCapturing());
    manager.stopCapture();
}

TEST_F(VideoCaptureTest, AFormatChangeToAnotherUsableSizeIsFollowed)
{
    const auto control = useScriptedCamera({videoCapability(MediaSubtype::YUY2, 2, 2)});
    VideoManager manager(nullptr, config.get());
    collectFrames(manager);
    ASSERT_TRUE(manager.startCapture(cameraPath, QSize(2, 2), 30).isEmpty());
    // At 4x2 YUY2 a sample is 4 × 2 × 2 = 16 bytes. The sample switches to that type, the frame
    // follows the new size and one warning is logged.
    ScriptedSample larger = sampleOf(std::vector<uint8_t>(4 * 2 * 2, 7));
    larger.changedMediaType = std::make_shared<MediaType>(makeVideoMediaType(MediaSubtype::YUY2, 4, 2, 333333));
    control->pushSample(larger);
    ASSERT_TRUE(waitForFrames(1));
    EXPECT_EQ(frames[0]->videoFrame->size(), QSize(4, 2));
    EXPECT_EQ(log.count(QtWarningMsg, "Capture format changed !!!!"), 1);
    manager.stopCapture();
}

TEST_F(VideoCaptureTest, TheTestPatternCameraDeliversMovingPicturesInRealTime)
{
    // No camera is set up here, so the manager sees the devices present by default. The test
    // expects exactly one, which produces samples on its own without any pushSample.
    VideoManager manager(nullptr, config.get());
    collectFrames(manager);
    ASSERT_EQ(manager.devices().size(), 1);
    const QString path = manager.devices().first().second;
    ASSERT_TRUE(manager.startCapture(path, QSize(320, 240), 30).isEmpty());
    ASSERT_TRUE(waitForFrames(3));
    manager.stopCapture();

    for (const auto& frame : frames) {
        EXPECT_EQ(frame->videoFrame->pixelFormat(), QVideoFrame::Format_YUYV);
        EXPECT_EQ(frame->videoFrame->size(), QSize(320, 240));
    }
    const auto bytes = [](const std::shared_ptr<MyFrame>& frame) {
        return QByteArray(reinterpret_cast<const char*>(frame->videoFrame->bits()), frame->videoFrame->mappedBytes());
    };
    // Two successive pictures must differ, and timestamps must never go backwards.
    EXPECT_NE(bytes(frames[0]), bytes(frames[1]));
    EXPECT_LE(frames[0]->timestampUs, frames[1]->timestampUs);
    EXPECT_LE(frames[1]->timestampUs, frames[2]->timestampUs);
}

TEST_F(VideoCaptureTest, ResolutionsFollowThePolicyAndTheExoticSetting)
{
    useScriptedCamera({videoCapability(MediaSubtype::YUY2, 640, 480), videoCapability(MediaSubtype::YUY2, 1280, 720),
                       videoCapability(MediaSubtype::YUY2, 800, 600), videoCapability(MediaSubtype::YUY2, 1920, 1080),
                       videoCapability(MediaSubtype::YUY2, 320, 240), videoCapability(MediaSubtype::YUY2, 854, 480),
                       videoCapability(MediaSubtype::YUY2, 1280, 800)});
    VideoManager manager(nullptr, config.get());
    // With false the list holds 640x480, 854x480, 800x600 and 1280x720 in ascending pixel count
    // (854x480 has 409920 pixels, 800x600 has 480000), not in the camera's order. It leaves out
    // 320x240, 1920x1080 and 1280x800.
    EXPECT_EQ(manager.resolutions(cameraPath, false),
              (QList<QSize>{QSize(640, 480), QSize(854, 480), QSize(800, 600), QSize(1280, 720)}));
    // With isExoticResolutionsAllowed set, 1280x800 is added at the end of the list.
    config->setValue("isExoticResolutionsAllowed", true);
    EXPECT_EQ(manager.resolutions(cameraPath, false),
              (QList<QSize>{QSize(640, 480), QSize(854, 480), QSize(800, 600), QSize(1280, 720), QSize(1280, 800)}));

    log.clear();
    // With true only 320x240 is listed, and 1920x1080 appears in one log line.
    EXPECT_EQ(manager.resolutions(cameraPath, true), (QList<QSize>{QSize(320, 240)}));
    EXPECT_EQ(log.count(QtInfoMsg, "QSize(1920, 1080)"), 1);
}

} // namespace
