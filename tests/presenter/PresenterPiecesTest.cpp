/*
 * Tests the presenter's small helpers directly, each against a table of inputs and expected
 * results. The helpers covered are the login-wait text, the reaction to stream errors, the control
 * state derived from stream flags, the resolution-trial limit, filling the device combo boxes, and
 * the update message. The translation is installed first wherever text is compared, so expected
 * strings built with LangKeys::tr match what the helpers produce. The preview tests feed frames
 * built from memory through MemoryVideoBuffer and mappedFrame. This lets plane derivation and
 * image conversion see exact byte counts, line sizes and formats.
 */
#include "PresenterTestSupport.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"
#include "ui/DeviceLists.h"
#include "ui/LangKeys.h"
#include "ui/LoginWaitText.h"
#include "ui/PreviewImageConverter.h"
#include "ui/PreviewPlanes.h"
#include "ui/ResolutionTrial.h"
#include "ui/StreamControlsState.h"
#include "ui/StreamErrorReaction.h"
#include "ui/StreamStatusLabel.h"
#include "ui/UpdateMessage.h"

#include <QAbstractVideoBuffer>
#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PresenterLoginWaitText, SplitsTheWaitIntoMinutesAndSeconds)
{
    // Both sides of each comparison go through the same translation, so only the minute and second
    // arguments can differ.
    installEnglishTranslation();
    const struct
    {
        QVariant seconds;
        const char* minutes;
        const char* rest;
    } cases[] = {{185, "3", "5"}, {125, "2", "5"}, {59, "0", "59"}, {60, "1", "0"}, {QVariant(), "0", "0"},
        {-30, "0", "0"}, {"not a number", "0", "0"}};
    // The cases split 185 into 3 and 5 (3·60 + 5) and 60 into 1 and 0. A missing, negative or
    // non-numeric wait gives 0 and 0.
    for (const auto& testCase : cases) {
        QMap<QString, QVariant> details;
        // The invalid-QVariant case leaves the key out entirely, so the helper is tested on an
        // absent entry rather than a null value.
        if (testCase.seconds.isValid())
            details.insert("timeLeftSeconds", testCase.seconds);
        EXPECT_EQ(loginAttemptsExhaustedText(details),
            LangKeys::tr("error.login-attempts-exhausted").arg(testCase.minutes, testCase.rest))
            << testCase.seconds.toString().toStdString();
    }
    // This checks the English wording itself, which the arg comparison above cannot show.
    EXPECT_TRUE(loginAttemptsExhaustedText({{"timeLeftSeconds", 185}}).contains("3 min 5 s"));
}

TEST(PresenterStreamErrorReaction, ReconnectsOnlyABrokenConnectionOfAStreamThatHadRun)
{
    using SM = StreamManager;
    const struct
    {
        SM::Error error;
        SM::Status previous;
        bool reconnecting;
        bool expected;
    } cases[] = {
        {SM::NetworkError, SM::Started, false, true},
        {SM::ProtocolError, SM::Started, false, true},
        {SM::NetworkError, SM::Starting, false, false},
        {SM::ProtocolError, SM::Starting, true, true},
        {SM::GenericError, SM::Started, false, false},
        {SM::MicrophoneError, SM::Started, true, false},
        {SM::CameraError, SM::Started, false, false},
        {SM::BufferOverflow, SM::Started, false, false},
    };
    for (const auto& testCase : cases) {
        // The failure message streams the three inputs, so a failing row can be identified.
        EXPECT_EQ(isReconnectCandidate(testCase.error, testCase.previous, testCase.reconnecting), testCase.expected)
            << testCase.error << " " << testCase.previous << " " << testCase.reconnecting;
    }
}

TEST(PresenterStreamErrorReaction, NamesTheMessageOfEachError)
{
    using SM = StreamManager;
    EXPECT_STREQ(streamErrorMessageKey(SM::MicrophoneError, 0), "error.microphone-generic");
    EXPECT_STREQ(streamErrorMessageKey(SM::CameraError, 0), "error.camera-generic");
    // The second argument changes the key only for ProtocolError in these cases: 0 and 1 pick
    // different protocol messages, while other errors ignore it.
    EXPECT_STREQ(streamErrorMessageKey(SM::NetworkError, 1), "error.stream-generic");
    EXPECT_STREQ(streamErrorMessageKey(SM::ProtocolError, 0), "error.stream-protocol-zuv");
    EXPECT_STREQ(streamErrorMessageKey(SM::ProtocolError, 1), "error.stream-protocol-manual");
    EXPECT_STREQ(streamErrorMessageKey(SM::GenericError, 0), "error.stream-generic");
    EXPECT_STREQ(streamErrorMessageKey(SM::BufferOverflow, 1), "error.buffer-overflow");
    // An Error value with no message gives nullptr, so a caller must check before using the key.
    EXPECT_EQ(streamErrorMessageKey(static_cast<SM::Error>(6), 0), nullptr);
}

TEST(PresenterStreamControls, FollowTheStreamState)
{
    const struct
    {
        const char* name;
        StreamControlsInput input;
        int badge;
        const char* buttonKey;
        bool editable;
    } cases[] = {
        {"idle", {false, false, false, false, false, false, true}, StreamStatusLabel::Off, "button.start-stream", true},
        {"streaming", {true, false, false, false, false, false, true}, StreamStatusLabel::On, "button.stop-stream", false},
        {"reconnecting", {false, true, false, false, false, false, true}, StreamStatusLabel::Reconnecting,
            "button.stop-stream", false},
        {"reconnection attempt starting", {true, true, false, false, false, false, true},
            StreamStatusLabel::Reconnecting, "button.stop-stream", false},
        {"logging in", {false, false, true, false, false, false, true}, StreamStatusLabel::On, "button.stop-stream", true},
        {"resolution trial", {false, false, false, true, false, false, true}, StreamStatusLabel::Off,
            "button.start-stream", false},
    };
    for (const auto& testCase : cases) {
        const StreamControlsState state = streamControlsState(testCase.input);
        EXPECT_EQ(state.badgeState, testCase.badge) << testCase.name;
        EXPECT_STREQ(state.startStopTextKey, testCase.buttonKey) << testCase.name;
        EXPECT_EQ(state.settingsEditable, testCase.editable) << testCase.name;
        // Start/stop is enabled exactly when no resolution trial runs, for every row.
        EXPECT_EQ(state.startStopEnabled, !testCase.input.resolutionTrial) << testCase.name;
    }
    // Low quality and muted together keep settings editable but disable the resolution and volume
    // controls and show the no-camera message.
    StreamControlsInput lowQualityMuted;
    lowQualityMuted.lowQuality = true;
    lowQualityMuted.muted = true;
    const StreamControlsState state = streamControlsState(lowQualityMuted);
    EXPECT_TRUE(state.settingsEditable);
    EXPECT_FALSE(state.resolutionsEnabled);
    EXPECT_FALSE(state.volumeEnabled);
    EXPECT_TRUE(state.showNoCameraMessage);
}

TEST(PresenterResolutionTrial, ReplacesAFailingResolutionAtMostFourTimesAndNeverPastTheLast)
{
    // The third argument may reach 3 and still allow a replacement, but 4 stops it. The call also
    // returns false at the last index of the list (2 of 3), for a single-entry list, and for a
    // negative index.
    EXPECT_TRUE(shouldTryNextResolution(0, 6, 0));
    EXPECT_TRUE(shouldTryNextResolution(0, 3, 3));
    EXPECT_FALSE(shouldTryNextResolution(0, 6, 4));
    EXPECT_FALSE(shouldTryNextResolution(2, 3, 0));
    EXPECT_FALSE(shouldTryNextResolution(0, 1, 0));
    EXPECT_FALSE(shouldTryNextResolution(-1, 3, 0));
}

TEST(PresenterDeviceLists, SkipsARepeatedMicrophoneNameAndFindsTheSavedDevice)
{
    QComboBox comboBox;
    const QList<DeviceNameAndId> microphones = {{"Mic", "a"}, {"Mic", "b"}, {"Headset", "c"}};
    // The second "Mic" is skipped, so the saved id "c" lands at index 1 and the first "Mic" keeps
    // id "a".
    EXPECT_EQ(appendMicrophones(&comboBox, microphones, "c"), 1);
    EXPECT_EQ(comboBox.count(), 2);
    EXPECT_EQ(comboBox.itemData(0).toString(), "a");
    QComboBox cameras;
    // Cameras keep a repeated name: "y" is found at index 1. A second call appends after the
    // existing items (count 3), and returns -1 when the saved id is absent.
    EXPECT_EQ(appendCameras(&cameras, {{"Cam", "x"}, {"Cam", "y"}}, "y"), 1);
    EXPECT_EQ(appendCameras(&cameras, {{"Other", "z"}}, "missing"), -1);
    EXPECT_EQ(cameras.count(), 3);
}

TEST(PresenterUpdateMessage, OffersAnyOtherVersionWithItsEscapedDownloadAddress)
{
    installEnglishTranslation();
    // The comparison is exact text against the running version, so a trailing space already counts
    // as another version.
    EXPECT_FALSE(isOtherVersion("1.1.0.6"));
    EXPECT_TRUE(isOtherVersion("1.1.0.5"));
    EXPECT_TRUE(isOtherVersion("1.1.0.6 "));
    QTemporaryDir dir;
    // The config lives in a temporary directory, so the test writes no real settings.
    Config config(dir.filePath("config.ini"), nullptr);
    config.setValue(ConfigKeys::zuvAddress, "https://127.0.0.1:4443/");
    // The download address is built from the configured service address, then "download/", then a
    // file name carrying the version.
    EXPECT_TRUE(updateMessageText("1.2.0.0", &config)
                    .contains("https://127.0.0.1:4443/download/VIVidarorez_1.2.0.0.exe"));
    // A reply cannot add markup to the message.
    const QString hostile = updateMessageText("1\"><img src=x>", &config);
    EXPECT_FALSE(hostile.contains("<img")) << hostile.toStdString();
}

// A picture in memory, as the capture hands it over: mapped, with the given line size.
class MemoryVideoBuffer : public QAbstractVideoBuffer
{
public:
    // NoHandle marks the buffer as plain memory that is reached through map.
    MemoryVideoBuffer(QByteArray bytes, int bytesPerLine)
        : QAbstractVideoBuffer(NoHandle)
        , bytes(std::move(bytes))
        , lineBytes(bytesPerLine)
    {
    }

    MapMode mapMode() const override { return mode; }
    // Every mode gets the whole array and the fixed line size. The pointer stays valid as long as
    // this buffer holds its bytes.
    uchar* map(MapMode newMode, int* numBytes, int* bytesPerLine) override
    {
        mode = newMode;
        *numBytes = bytes.size();
        *bytesPerLine = lineBytes;
        return reinterpret_cast<uchar*>(bytes.data());
    }
    // Resetting the mode makes mapMode report NotMapped again after the frame unmaps.
    void unmap() override { mode = NotMapped; }

private:
    QByteArray bytes;
    int lineBytes;
    MapMode mode = NotMapped;
};

// The frame is mapped read-only before it is returned, so the helpers under test receive an
// already-mapped frame. The result of map is not checked.
QVideoFrame mappedFrame(QByteArray bytes, int bytesPerLine, QSize size, QVideoFrame::PixelFormat format)
{
    QVideoFrame frame(new MemoryVideoBuffer(std::move(bytes), bytesPerLine), size, format);
    frame.map(QAbstractVideoBuffer::ReadOnly);
    return frame;
}

TEST(PresenterPreviewPlanes, DerivesLineSizesFromTheFormat)
{
    // Packed formats use bytes per pixel times width: RGB32 4·5 = 20, BGR24 3·5 = 15, RGB565 2·5 =
    // 10, YUYV 2·6 = 12. YUV420P keeps full width on plane 0 and half width (3) on plane 1. Jpeg
    // derives 0.
    EXPECT_EQ(derivedBytesPerLine(QVideoFrame::Format_RGB32, 0, 5), 20);
    EXPECT_EQ(derivedBytesPerLine(QVideoFrame::Format_BGR24, 0, 5), 15);
    EXPECT_EQ(derivedBytesPerLine(QVideoFrame::Format_RGB565, 0, 5), 10);
    EXPECT_EQ(derivedBytesPerLine(QVideoFrame::Format_YUV420P, 0, 6), 6);
    EXPECT_EQ(derivedBytesPerLine(QVideoFrame::Format_YUV420P, 1, 6), 3);
    EXPECT_EQ(derivedBytesPerLine(QVideoFrame::Format_YUYV, 0, 6), 12);
    EXPECT_EQ(derivedBytesPerLine(QVideoFrame::Format_Jpeg, 0, 6), 0);
    // For YUV420P, chroma rows round up: 5 rows give 3. For YUV422P, chroma keeps the full height
    // of 5.
    EXPECT_EQ(planeRows(QVideoFrame::Format_YUV420P, 1, 5), 3);
    EXPECT_EQ(planeRows(QVideoFrame::Format_YUV422P, 1, 5), 5);
}

TEST(PresenterPreviewPlanes, RefusesAPictureThatClaimsMoreThanItHolds)
{
    PreviewPlanes planes;
    // 4×2 RGB32 needs 32 bytes; the device delivered 24.
    EXPECT_FALSE(previewPlanes(mappedFrame(QByteArray(24, 0), 16, {4, 2}, QVideoFrame::Format_RGB32), planes));
    // A line shorter than a row of pixels.
    EXPECT_FALSE(previewPlanes(mappedFrame(QByteArray(64, 0), 8, {4, 2}, QVideoFrame::Format_RGB32), planes));
    // A 16-byte line times 2 rows is exactly 32, which is accepted.
    EXPECT_TRUE(previewPlanes(mappedFrame(QByteArray(32, 0), 16, {4, 2}, QVideoFrame::Format_RGB32), planes));
    EXPECT_EQ(planes.bytesPerLine[0], 16);
    // A single-plane format leaves the second plane pointer null.
    EXPECT_EQ(planes.data[1], nullptr);
}

TEST(PresenterPreviewImageConverter, ConvertsAPictureAndRefusesWhatItCannotRead)
{
    PreviewImageConverter converter;
    QImage image;
    // A 4×2 YUYV picture of mid grey: Y 128, U and V 128.
    const QVideoFrame grey = mappedFrame(QByteArray(16, char(128)), 8, {4, 2}, QVideoFrame::Format_YUYV);
    ASSERT_EQ(converter.convert(grey, image), PreviewImageConverter::Result::Converted);
    EXPECT_EQ(image.size(), QSize(4, 2));
    const QColor pixel = image.pixelColor(3, 1);
    // The tolerance of 6 around 130 allows for the converter's rounding rather than demanding
    // exactly 128.
    EXPECT_NEAR(pixel.red(), 130, 6);
    EXPECT_NEAR(pixel.green(), 130, 6);
    EXPECT_NEAR(pixel.blue(), 130, 6);

    const QVideoFrame jpeg = mappedFrame(QByteArray(16, 0), 8, {4, 2}, QVideoFrame::Format_Jpeg);
    EXPECT_EQ(converter.convert(jpeg, image), PreviewImageConverter::Result::UnsupportedFormat);
    const QVideoFrame shortOfData = mappedFrame(QByteArray(10, 0), 8, {4, 2}, QVideoFrame::Format_YUYV);
    // A 4×2 YUYV picture needs 4·2·2 = 16 bytes; 10 fails the conversion.
    EXPECT_EQ(converter.convert(shortOfData, image), PreviewImageConverter::Result::ConversionFailed);
    const QVideoFrame empty = mappedFrame(QByteArray(16, 0), 0, {0, 0}, QVideoFrame::Format_YUYV);
    // A zero size fails earlier, while the converter is being set up.
    EXPECT_EQ(converter.convert(empty, image), PreviewImageConverter::Result::ConverterInitFailed);
    // The converter recovers for the next good picture.
    EXPECT_EQ(converter.convert(grey, image), PreviewImageConverter::Result::Converted);
}

} // namespace
