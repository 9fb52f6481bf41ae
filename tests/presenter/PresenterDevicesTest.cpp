/*
 * Drives the main window through the fixture with synthetic cameras and microphones, and checks
 * device selection, the resolution trial, error messages and saved settings. Each test first
 * writes a manual destination and may change devices or config.ini. It then starts the presenter
 * and reads widgets, open message boxes and log.txt. One parameterised test runs the
 * failing-camera scenario over two lists of camera sizes.
 */
#include "PresenterFixture.h"

#include "app/ConfigKeys.h"
#include "platform/capture/SyntheticDevices.h"
#include "ui/LangKeys.h"
#include "ui/MinimumWindowPresenter.h"
#include "ui/MuteButton.h"
#include "ui/StreamSettingsDialog.h"

#include <QCheckBox>
#include <QMessageBox>

namespace {

using PresenterDevicesTest = PresenterFixture;

// Sizes every one of which the resolution policy offers, listed out of order; offered sorted by
// pixel count: 640x480, 720x540, 800x600, 960x720, 1024x768, 1280x720.
const std::vector<std::pair<int, int>> sixOfferedSizes = {
    {1280, 720}, {640, 480}, {1024, 768}, {720, 540}, {800, 600}, {960, 720}};

TEST_F(PresenterDevicesTest, TheSavedCameraIsSelectedAndItsPicturesReachBothPreviews)
{
    saveManualDestination("rtmp://127.0.0.1:1/live", "preview-test-key");
    saveDefaultCamera();
    startPresenter();
    // Index 0 is the empty entry, so the saved camera sits at index 1.
    ASSERT_EQ(cameras()->currentIndex(), 1);
    EXPECT_TRUE(cameras()->itemText(0).isEmpty());
    EXPECT_EQ(resolutions()->currentText(), "640x480") << "the smallest offered size is tried first";
    // Both previews must show a pixmap: the main window's and the label inside the minimal view.
    ASSERT_TRUE(waitFor([this] { return showsPicture(preview()) && showsPicture(minimalView()->centralWidget()->findChild<QLabel*>()); }));
    EXPECT_TRUE(startStopButton()->isEnabled()) << "a picture ended the resolution trial";
    EXPECT_TRUE(previewMessage(preview()).isEmpty());
}

TEST_F(PresenterDevicesTest, ASavedCameraThatIsGoneSelectsNoCamera)
{
    saveManualDestination("rtmp://127.0.0.1:1/live", "gone-camera-key");
    config->setValue(ConfigKeys::videoDeviceId, "synthetic:unplugged");
    startPresenter();
    EXPECT_EQ(cameras()->currentIndex(), -1);
    EXPECT_EQ(resolutions()->count(), 0);
    EXPECT_EQ(previewMessage(preview()), LangKeys::tr("msg.no-devices-selected"));
    EXPECT_TRUE(openMessageBoxTexts().isEmpty());
}

TEST_F(PresenterDevicesTest, ACameraWithoutAnOfferedResolutionIsRefusedWithOneMessage)
{
    saveManualDestination("rtmp://127.0.0.1:1/live", "no-resolution-key");
    setCameras({SyntheticDevices::defaultCamera(), camera("Wide Camera", "synthetic:wide", {{1920, 1080}})});
    startPresenter();
    // The three entries are the empty one, the default camera and the wide camera, whose only
    // size, 1920x1080, is not among the offered sizes.
    ASSERT_EQ(cameras()->count(), 3);
    cameras()->setCurrentIndex(2);
    EXPECT_EQ(openMessageBoxTexts(), QStringList{LangKeys::tr("error.no-resolution-supported")});
    EXPECT_EQ(cameras()->currentIndex(), 0);
    EXPECT_EQ(resolutions()->count(), 0);
    // The default "unset" would come back if the key were absent, so the expected empty string
    // shows that the camera id was written as empty.
    EXPECT_EQ(config->value(ConfigKeys::videoDeviceId, "unset").toString(), QString());
}

struct FailingCameraCase
{
    const char* name;
    std::vector<std::pair<int, int>> sizes;
    int expectedRemovals;
    QStringList expectedTriedSizes;
};

class PresenterFailingCameraTest : public PresenterFixture,
                                   public ::testing::WithParamInterface<FailingCameraCase>
{
};

TEST_P(PresenterFailingCameraTest, FailingResolutionsAreRemovedAndTheNextTriedABoundedNumberOfTimes)
{
    const FailingCameraCase& testCase = GetParam();
    saveManualDestination("rtmp://127.0.0.1:1/live", "failing-camera-key");
    SyntheticDevice failing = camera("Failing Camera", "synthetic:failing", testCase.sizes);
    failing.control->failStart(-1);
    setCameras({failing});
    startPresenter();
    cameras()->setCurrentIndex(1);

    // There is one removal fewer than there are tried sizes: 4 for the 5 sizes tried out of six,
    // and 1 when both of two sizes are tried.
    EXPECT_EQ(logLineCount("Trying another resolution"), testCase.expectedRemovals);
    EXPECT_EQ(failing.control->setFormatCount(), testCase.expectedTriedSizes.size());
    QStringList tried;
    // Each try is logged as "Selected resolution ... QSize(w, h)". The section calls keep the "w,
    // h" text between "QSize(" and ")", so the tried sizes can be compared in order.
    for (const QString& line : logText().split('\n').filter("Selected resolution"))
        tried << line.section("QSize(", 1).section(")", 0, 0);
    EXPECT_EQ(tried, testCase.expectedTriedSizes);
    EXPECT_EQ(openMessageBoxTexts(), QStringList{LangKeys::tr("error.camera-generic")});
    EXPECT_EQ(cameras()->currentIndex(), 0);
    EXPECT_TRUE(startStopButton()->isEnabled()) << "the trial has ended";
}

// The name generator uses each case's name field, so the runs are reported as SixSizes and
// TwoSizes.
INSTANTIATE_TEST_SUITE_P(Cameras, PresenterFailingCameraTest,
    ::testing::Values(
        FailingCameraCase{"SixSizes", sixOfferedSizes, 4,
            {"640, 480", "720, 540", "800, 600", "960, 720", "1024, 768"}},
        FailingCameraCase{"TwoSizes", {{800, 600}, {640, 480}}, 1, {"640, 480", "800, 600"}}),
    [](const ::testing::TestParamInfo<FailingCameraCase>& info) { return std::string(info.param.name); });

TEST_F(PresenterDevicesTest, ALostCameraIsNotRetriedAtAnotherResolution)
{
    saveManualDestination("rtmp://127.0.0.1:1/live", "lost-camera-key");
    SyntheticDevice silent = camera("Silent Camera", "synthetic:silent", sixOfferedSizes);
    // No picture arrives, so the resolution trial is still running when the camera goes.
    silent.control->setGeneratesSamples(false);
    setCameras({silent});
    startPresenter();
    cameras()->setCurrentIndex(1);
    ASSERT_EQ(resolutions()->count(), 6);
    EXPECT_FALSE(startStopButton()->isEnabled()) << "the resolution trial runs";
    silent.control->postEvent(31);
    ASSERT_TRUE(waitFor([] { return !openMessageBoxes().isEmpty(); }));
    EXPECT_EQ(openMessageBoxTexts(), QStringList{LangKeys::tr("error.camera-generic")});
    // No removal is logged and only one format was set, so losing the camera ends the trial
    // instead of moving on to the next size.
    EXPECT_EQ(logLineCount("Trying another resolution"), 0);
    EXPECT_EQ(silent.control->setFormatCount(), 1);
    EXPECT_EQ(cameras()->currentIndex(), 0);
    EXPECT_EQ(previewMessage(preview()), LangKeys::tr("msg.no-devices-selected"));
}

TEST_F(PresenterDevicesTest, MicrophonesOfOneNameAreListedOnce)
{
    saveManualDestination("rtmp://127.0.0.1:1/live", "microphones-key");
    // The two microphones named USB Microphone differ only by path, and the list keeps one entry
    // for that name.
    setMicrophones({microphone("USB Microphone", "synthetic:first"), microphone("USB Microphone", "synthetic:second"),
        microphone("Headset", "synthetic:headset")});
    // The saved audio device is given as a name, and the selection matches it by that name.
    config->setValue(ConfigKeys::audioDeviceId, "Headset");
    startPresenter();
    QStringList names;
    for (int index = 0; index < microphones()->count(); ++index)
        names << microphones()->itemText(index);
    EXPECT_EQ(names, (QStringList{"", "USB Microphone", "Headset"}));
    EXPECT_EQ(microphones()->currentText(), "Headset");
}

TEST_F(PresenterDevicesTest, LowQualityWithoutACameraReportsThatNoResolutionIsOffered)
{
    saveManualDestination("rtmp://127.0.0.1:1/live", "low-quality-key");
    startPresenter();
    // No camera is saved, so the selection is either the empty entry or nothing.
    ASSERT_LT(cameras()->currentIndex(), 1);
    settingsDialog()->setLowQuality(true);
    settingsDialog()->accept();
    EXPECT_EQ(openMessageBoxTexts(), QStringList{LangKeys::tr("error.no-resolution-supported")});
    // The low-quality choice is saved even though the message reports that no resolution is
    // offered.
    EXPECT_TRUE(config->value(ConfigKeys::isLowQuality, false).toBool());
}

TEST_F(PresenterDevicesTest, LowQualityOffersOneResolutionThatCannotBeChanged)
{
    saveManualDestination("rtmp://127.0.0.1:1/live", "low-quality-key");
    saveDefaultCamera();
    startPresenter();
    // The default camera offers three sizes until low quality narrows the list to 320x240 alone.
    ASSERT_EQ(resolutions()->count(), 3);
    settingsDialog()->setLowQuality(true);
    settingsDialog()->accept();
    EXPECT_EQ(resolutions()->count(), 1);
    EXPECT_EQ(resolutions()->currentText(), "320x240");
    EXPECT_FALSE(resolutions()->isEnabled());
}

TEST_F(PresenterDevicesTest, UnreadableHandEditedValuesFallBackToTheDefaults)
{
    saveManualDestination("rtmp://127.0.0.1:1/live", "hand-edited-key");
    saveDefaultCamera();
    // An fps of 0 and the unparsable texts must fall back to the values the test expects: 640x480
    // at 25 fps in the capture log, a 720x570 window and volume 0.
    config->setValue(ConfigKeys::fps, 0);
    config->setValue(ConfigKeys::resolution, "large");
    config->setValue(ConfigKeys::mainWindowSize, "wide");
    config->setValue(ConfigKeys::mainWindowPosition, "left");
    config->setValue(ConfigKeys::volume, "loud");
    startPresenter();
    EXPECT_EQ(presenter->size(), QSize(720, 570));
    EXPECT_EQ(volumeSlider()->value(), 0);
    EXPECT_EQ(resolutions()->currentText(), "640x480");
    EXPECT_EQ(logLineCount("Start capture synthetic:camera QSize(640, 480) 25"), 1);
    ASSERT_TRUE(waitFor([this] { return showsPicture(preview()); }));
    EXPECT_TRUE(openMessageBoxes().isEmpty());
}

TEST_F(PresenterDevicesTest, TheVolumeIsSavedOnReleaseAndTheMuteStateAtOnce)
{
    saveManualDestination("rtmp://127.0.0.1:1/live", "volume-key");
    startPresenter();
    EXPECT_EQ(volumeSlider()->value(), 80);
    // setSliderDown(false) emits sliderReleased, and that is the moment the value is saved.
    volumeSlider()->setSliderDown(true);
    volumeSlider()->setValue(30);
    volumeSlider()->setSliderDown(false);
    EXPECT_EQ(config->value(ConfigKeys::volume, 0).toInt(), 30);
    volumeSlider()->setValue(55);
    EXPECT_EQ(config->value(ConfigKeys::volume, 0).toInt(), 30) << "changes without a release are not saved";

    muteButton()->click();
    EXPECT_TRUE(muteButton()->isMuted());
    EXPECT_TRUE(config->value(ConfigKeys::mute, false).toBool());
    EXPECT_FALSE(volumeSlider()->isEnabled());
    // The minimal view's toggle signal unmutes through the same path as the button and also saves
    // at once.
    emit minimalView()->muteToggleCalled();
    EXPECT_FALSE(muteButton()->isMuted());
    EXPECT_FALSE(config->value(ConfigKeys::mute, true).toBool());
    EXPECT_TRUE(volumeSlider()->isEnabled());
    destroyPresenter();

    // Restarting on the same config.ini checks what was stored: volume 30 from the release rather
    // than 55, and the mute flag written here.
    config->setValue(ConfigKeys::mute, true);
    startPresenter();
    EXPECT_EQ(volumeSlider()->value(), 30);
    EXPECT_TRUE(muteButton()->isMuted());
}

} // namespace
