/*
 * Runs the real V4L2 camera backend, capability reader and DirectShowVideoManager against
 * FakeV4l2Camera, with synthetic devices turned off. The fixture installs the backend for video
 * input and gathers frames from frameCaptured. Tests then start capture, hand pictures to the
 * fake, and check the frames, the format and interval the fake was set to, and the log lines. They
 * also check that streaming, mappings and descriptors are released on stop. Intervals are compared
 * in 100 ns units.
 */
#include "FakeV4l2Camera.h"
#include "tests/support/LogCapture.h"

#include "capture/DirectShowVideoManager.h"
#include "platform/capture/CaptureBackends.h"
#include "platform/capture/V4l2CameraBackend.h"
#include "platform/capture/V4l2CapabilityReader.h"

#include <linux/videodev2.h>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

constexpr int waitMs = 5000;
const char* const cameraNode = "/dev/video0";

class V4l2BackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Turns synthetic devices off so the manager sees only the fake, through the V4L2 backend.
        CaptureBackends::setTestDevicesEnabled(false);
        CaptureBackends::replaceSystemBackend(DeviceCategory::VideoInput, std::make_shared<V4l2CameraBackend>(camera));
        QObject::connect(&manager, &DirectShowVideoManager::frameCaptured,
                         [this](std::shared_ptr<MyFrame> frame) { frames.push_back(frame); });
    }

    void TearDown() override
    {
        // Stops capture first, while the backend it uses is still installed.
        manager.stopCapture();
        CaptureBackends::replaceSystemBackend(DeviceCategory::VideoInput, nullptr);
    }

    bool start(const QSize& size, int fps)
    {
        return manager.init() && manager.startCapture(cameraNode, size, fps);
    }

    bool waitForFrames(size_t count)
    {
        // Checks frames repeatedly for up to waitMs while processing Qt events.
        return QTest::qWaitFor([this, count] { return frames.size() >= count; }, waitMs);
    }

    std::shared_ptr<FakeV4l2Camera> camera = std::make_shared<FakeV4l2Camera>();
    LogCapture log;
    DirectShowVideoManager manager{nullptr};
    std::vector<std::shared_ptr<MyFrame>> frames;
};

struct ExpectedCapability
{
    uint32_t fourcc;
    int width;
    int height;
    int64_t minInterval;
    int64_t maxInterval;
};

TEST_F(V4l2BackendTest, ReadsDiscreteStepwiseAndContinuousSizesAndIntervals)
{
    const int fd = camera->open(cameraNode, O_RDWR);
    const std::vector<V4l2Capability> read = V4l2CapabilityReader(*camera, fd).read();
    camera->close(fd);

    // Capabilities are listed in enumeration order. Discrete sizes carry the range of the rates
    // 1/30 to 1/5 s (333333 to 2000000), and the ranged formats carry 1/60 to 1/10 s (166666 to
    // 1000000). Of the YUV420 steps, only sizes on the 160 by 120 grid appear, so 176x144 does
    // not. The continuous BGR24 range yields sizes up to its maximum of 700x500, which is
    // included, but not 800x600.
    const ExpectedCapability expected[] = {
        {V4L2_PIX_FMT_MJPEG, 640, 480, 333333, 2000000},   {V4L2_PIX_FMT_MJPEG, 320, 240, 333333, 2000000},
        {V4L2_PIX_FMT_MJPEG, 4, 2, 333333, 2000000},       {V4L2_PIX_FMT_YUYV, 640, 480, 333333, 2000000},
        {V4L2_PIX_FMT_YUYV, 320, 240, 333333, 2000000},    {V4L2_PIX_FMT_YUYV, 4, 2, 333333, 2000000},
        {V4L2_PIX_FMT_YUV420, 160, 120, 166666, 1000000},  {V4L2_PIX_FMT_YUV420, 320, 240, 166666, 1000000},
        {V4L2_PIX_FMT_YUV420, 640, 360, 166666, 1000000},  {V4L2_PIX_FMT_YUV420, 640, 480, 166666, 1000000},
        {V4L2_PIX_FMT_YUV420, 800, 600, 166666, 1000000},  {V4L2_PIX_FMT_YUV420, 1280, 720, 166666, 1000000},
        {V4L2_PIX_FMT_BGR24, 160, 120, 166666, 1000000},   {V4L2_PIX_FMT_BGR24, 176, 144, 166666, 1000000},
        {V4L2_PIX_FMT_BGR24, 320, 240, 166666, 1000000},   {V4L2_PIX_FMT_BGR24, 352, 288, 166666, 1000000},
        {V4L2_PIX_FMT_BGR24, 640, 360, 166666, 1000000},   {V4L2_PIX_FMT_BGR24, 640, 480, 166666, 1000000},
        {V4L2_PIX_FMT_BGR24, 700, 500, 166666, 1000000},
    };
    ASSERT_EQ(read.size(), std::size(expected));
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].fourcc, expected[i].fourcc) << i;
        EXPECT_EQ(read[i].type.video.width, expected[i].width) << i;
        EXPECT_EQ(read[i].type.video.height, expected[i].height) << i;
        EXPECT_EQ(read[i].caps.minFrameInterval, expected[i].minInterval) << i;
        EXPECT_EQ(read[i].caps.maxFrameInterval, expected[i].maxInterval) << i;
    }
    // MJPEG is read but has no subtype; the other formats map as in the format tables.
    EXPECT_EQ(read[0].type.subtype, MediaSubtype::Unsupported);
    EXPECT_EQ(read[3].type.subtype, MediaSubtype::YUY2);
    EXPECT_EQ(read[6].type.subtype, MediaSubtype::I420);
    EXPECT_EQ(read[12].type.subtype, MediaSubtype::RGB24);
}

TEST_F(V4l2BackendTest, ListsTheCaptureNodeByItsCardNameAndSkipsTheMetadataNode)
{
    const auto devices = manager.devices();
    // The metadata node is skipped because its QUERYCAP lacks video capture, and every descriptor
    // opened for listing is closed again.
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0], qMakePair(QString("Fake Camera"), QString(cameraNode)));
    EXPECT_EQ(camera->openDescriptors(), 0);
}

TEST_F(V4l2BackendTest, OffersTheSizesOfTheUsableFormatsOnce)
{
    // Sizes appear in the order first met across YUYV, YUV420 and BGR24, each only once. 320x240,
    // 640x480 and 160x120 recur in later formats but keep their first position.
    const QList<QSize> expected{QSize(640, 480), QSize(320, 240),  QSize(4, 2),     QSize(160, 120),
                                QSize(640, 360), QSize(800, 600),  QSize(1280, 720), QSize(176, 144),
                                QSize(352, 288), QSize(700, 500)};
    EXPECT_EQ(manager.resolutions(cameraNode), expected);
    // Expects three warnings, matching the three MJPEG entries with an unsupported subtype.
    EXPECT_EQ(log.count(QtWarningMsg, "Unsupported video format"), 3);
    EXPECT_EQ(camera->openDescriptors(), 0);
}

TEST_F(V4l2BackendTest, CapturesYuyvWithThePaddingOfItsRowsRemoved)
{
    ASSERT_TRUE(start(QSize(640, 480), 30));
    EXPECT_EQ(camera->currentFourcc(), uint32_t(V4L2_PIX_FMT_YUYV));
    // 1/30 s is 333333 in 100 ns units.
    EXPECT_EQ(int64_t(camera->intervalNumerator()) * 10000000 / camera->intervalDenominator(), 333333);
    EXPECT_TRUE(camera->isStreaming());

    // 640*2 + 64 = 1344 bytes per row, as the fake lays out YUYV.
    const int stride = 640 * 2 + FakeV4l2Camera::yuyvPadding;
    for (int picture = 0; picture < 2; ++picture) {
        std::vector<uint8_t> data(size_t(stride) * 480, 0xEE);
        for (int row = 0; row < 480; ++row)
            std::fill_n(data.begin() + row * stride, 640 * 2, uint8_t(row + picture));
        camera->deliver(data);
    }
    ASSERT_TRUE(waitForFrames(2));
    const QVideoFrame& picture = *frames[1]->videoFrame;
    EXPECT_EQ(picture.pixelFormat(), QVideoFrame::Format_YUYV);
    EXPECT_EQ(picture.bytesPerLine(), 1280);
    for (int row = 0; row < 480; row += 97) {
        // Frame 1 holds picture 1, whose row r is r + 1. Checking the first and last byte of rows
        // 0, 97, ... 465 at a 1280-byte stride shows the padding was removed.
        EXPECT_EQ(picture.bits()[row * 1280], uint8_t(row + 1)) << row;
        EXPECT_EQ(picture.bits()[row * 1280 + 1279], uint8_t(row + 1)) << row;
    }
    manager.stopCapture();
    EXPECT_FALSE(camera->isStreaming());
    EXPECT_EQ(camera->mappedBuffers(), 0);
    EXPECT_EQ(camera->openDescriptors(), 0);
}

TEST_F(V4l2BackendTest, DeliversBgr24TopRowFirstThroughTheRendersRowReversal)
{
    // Only BGR24 offers 176x144, so that format is chosen.
    ASSERT_TRUE(start(QSize(176, 144), 30));
    std::vector<uint8_t> topDown(176 * 3 * 144);
    for (int row = 0; row < 144; ++row)
        std::fill_n(topDown.begin() + row * 176 * 3, 176 * 3, uint8_t(row));
    camera->deliver(topDown);
    ASSERT_TRUE(waitForFrames(1));
    const QVideoFrame& picture = *frames[0]->videoFrame;
    EXPECT_EQ(picture.pixelFormat(), QVideoFrame::Format_BGR24);
    // Row 0 comes out first and row 143 last, the same order as delivered.
    EXPECT_EQ(picture.bits()[0], 0);
    EXPECT_EQ(picture.bits()[143 * 176 * 3], 143);
}

TEST_F(V4l2BackendTest, ClampsTheFrameRateIntoTheCamerasIntervals)
{
    // Only YUV420 offers 1280x720. 100 fps is beyond its fastest interval of 1/60 s, so the
    // interval is set to 166666.
    ASSERT_TRUE(start(QSize(1280, 720), 100));
    EXPECT_EQ(camera->currentFourcc(), uint32_t(V4L2_PIX_FMT_YUV420));
    EXPECT_EQ(int64_t(camera->intervalNumerator()) * 10000000 / camera->intervalDenominator(), 166666);
}

TEST_F(V4l2BackendTest, AnUnpluggedCameraIsReportedOnceAsLost)
{
    QSignalSpy errors(&manager, &DirectShowVideoManager::captureError);
    ASSERT_TRUE(start(QSize(320, 240), 15));
    // Delivers one full YUYV picture so capture is running before the unplug.
    camera->deliver(std::vector<uint8_t>((320 * 2 + FakeV4l2Camera::yuyvPadding) * 240));
    ASSERT_TRUE(waitForFrames(1));
    // From here the fake fails buffer requests with ENODEV, and poll reports POLLERR.
    camera->unplug();
    ASSERT_TRUE(QTest::qWaitFor([&errors] { return errors.count() >= 1; }, waitMs));
    // Waits further to show that no second error follows.
    QTest::qWait(250);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(log.count(QtInfoMsg, "Got an event 31"), 1);
    manager.stopCapture();
    EXPECT_EQ(camera->openDescriptors(), 0);
    // The unplugged node is no longer listed.
    EXPECT_TRUE(manager.devices().isEmpty());
}

TEST_F(V4l2BackendTest, ANodeThatDisappearsSilentlyIsReportedAsLost)
{
    QSignalSpy errors(&manager, &DirectShowVideoManager::captureError);
    ASSERT_TRUE(start(QSize(320, 240), 15));
    // The fake keeps answering ioctls and poll only times out, so the loss shows only in the node
    // listing, nodeExists and open.
    camera->removeNode();
    ASSERT_TRUE(QTest::qWaitFor([&errors] { return errors.count() >= 1; }, waitMs));
    EXPECT_EQ(log.count(QtInfoMsg, "CAMERA LOST !!!!!"), 1);
}

} // namespace
