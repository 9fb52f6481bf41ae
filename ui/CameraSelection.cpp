/*
 * Keeps the camera list, the resolution list, the capture and both preview pictures in step.
 * Choosing a camera stops any preview, stores its id and fills its resolutions. Choosing a
 * resolution stores it and starts the capture, and each captured frame is converted and shown in
 * both windows. Failures go through handleCaptureFailure: during a resolution trial it drops the
 * failing resolution and selects the one that moves into its place; otherwise it resets the camera
 * choice and shows the message. The selectingResolution and removingResolution flags are set only
 * around changes this class makes itself, so onResolutionSelected can tell them apart.
 */
#include "ui/CameraSelection.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"
#include "stream/StreamManager.h"
#include "ui/DestinationSettings.h"
#include "ui/DeviceLists.h"
#include "ui/LangKeys.h"
#include "ui/MainWindowForm.h"
#include "ui/MinimumWindowPresenter.h"
#include "ui/NonModalMessageBox.h"
#include "ui/ResolutionTrial.h"
#include "ui/VideoLabel.h"

#include <QComboBox>
#include <QPixmap>

namespace {

// Frames per second asked of the camera when config.ini names none.
constexpr int defaultFps = 25;
constexpr int defaultLowQualityFps = 15;

void showErrorMessage(const QString& text)
{
    showNonModalMessageBox(QMessageBox::Critical, text);
}

} // namespace

CameraSelection::CameraSelection(const MainWindowForm& form, MinimumWindowPresenter& minimalView,
    StreamManager& streamManager, Config* config, const DestinationSettings& destination, Hooks hooks)
    : form(form)
    , minimalView(minimalView)
    , streamManager(streamManager)
    , config(config)
    , destination(destination)
    , hooks(std::move(hooks))
{
}

int CameraSelection::listCameras()
{
    QComboBox* cameras = form.videoDevicesComboBox;
    cameras->clear();
    cameras->addItem(QString(), QString());
    const QString savedId = config->value(ConfigKeys::videoDeviceId, QString()).toString();
    // With signals off, appending does not count as choosing a camera; the setCurrentIndex
    // afterwards does when it changes the index, and that fills the saved camera's resolutions.
    cameras->blockSignals(true);
    const int savedIndex = appendCameras(cameras, streamManager.videoDevices(), savedId);
    cameras->blockSignals(false);
    cameras->setCurrentIndex(savedIndex);
    return savedIndex;
}

void CameraSelection::fillResolutions(const QString& cameraId)
{
    const QList<QSize> sizes = streamManager.resolutions(cameraId, destination.isLowQuality);
    // A camera with no resolution cannot be used, so the choice goes back to the empty item
    // instead of leaving a camera with an empty list.
    if (sizes.isEmpty()) {
        showErrorMessage(LangKeys::tr("error.no-resolution-supported"));
        logger.info() << "No supported resolutions for camera" << cameraId;
        form.videoDevicesComboBox->setCurrentIndex(0);
        hooks.updateControls();
        return;
    }
    QComboBox* resolutions = form.resolutionsComboBox;
    // With signals off, clearing and adding select nothing visible to the slots; index -1 then
    // leaves no item selected, so selectResolution(0) is a real change that starts the preview as
    // the trial's first try.
    resolutions->blockSignals(true);
    resolutions->clear();
    for (const QSize& size : sizes)
        resolutions->addItem(QString("%1x%2").arg(size.width()).arg(size.height()), size);
    resolutions->setCurrentIndex(-1);
    resolutions->blockSignals(false);
    resolutionTrial = true;
    resolutionTries = 0;
    selectResolution(0);
}

int CameraSelection::savedResolutionIndex() const
{
    const QSize savedSize = config->value(ConfigKeys::resolution, QString()).toSize();
    // An empty or unreadable stored value gives an empty size and -1 without searching.
    return savedSize.isEmpty() ? -1 : form.resolutionsComboBox->findData(savedSize);
}

void CameraSelection::selectResolution(int index)
{
    // The flag is set only around this change, so onResolutionSelected treats it as the trial's
    // choice rather than the user's.
    selectingResolution = true;
    form.resolutionsComboBox->setCurrentIndex(index);
    selectingResolution = false;
}

void CameraSelection::removeResolution(int index)
{
    removingResolution = true;
    form.resolutionsComboBox->removeItem(index);
    removingResolution = false;
}

void CameraSelection::onCameraSelected(int newIndex)
{
    // The id is stored even for the empty item, whose data is an empty string.
    if (streamManager.isVideoCapturing())
        stopPreview();
    form.resolutionsComboBox->clear();
    const QString id = currentCameraId();
    logger.info() << "Selected camera" << id;
    config->setValue(ConfigKeys::videoDeviceId, id);
    if (newIndex > 0)
        fillResolutions(id);
    hooks.updateControls();
}

void CameraSelection::onResolutionSelected(int newIndex)
{
    if (removingResolution)
        return;
    stopPreview();
    if (newIndex < 0)
        return;
    // A choice the user makes ends the trial, so a later failure of this resolution is reported
    // instead of retried.
    if (!selectingResolution)
        resolutionTrial = false;
    const QSize size = currentResolution();
    logger.info() << "Selected resolution" << size;
    config->setValue(ConfigKeys::resolution, size);
    startPreview();
}

void CameraSelection::startPreview()
{
    if (form.videoDevicesComboBox->currentIndex() == 0) {
        showErrorMessage(LangKeys::tr("error.no-video-device-selected"));
        logger.critical() << "No camera selected, but preview start was requested";
        return;
    }
    if (form.resolutionsComboBox->currentIndex() < 0) {
        showErrorMessage(LangKeys::tr("error.no-resolution-selected"));
        logger.critical() << "No resolution selected, but preview start was requested";
        return;
    }
    const int fps = previewFps();
    const QSize size = currentResolution();
    minimalView.setVideoSize(size);
    form.imageLabel->setVideoSize(size);
    // A non-empty string is the capture's error; it goes through the common failure path, which
    // may move the trial on.
    const QString error = streamManager.startCapture(currentCameraId(), size, fps);
    if (!error.isEmpty()) {
        logger.warning() << "Failed to start camera capture:" << error;
        handleCaptureFailure(error);
    }
}

int CameraSelection::previewFps() const
{
    const int fallbackFps = destination.isLowQuality ? defaultLowQualityFps : defaultFps;
    const int fps = config->value(ConfigKeys::fps, fallbackFps).toInt();
    // With fps = 0 or less in config.ini the fallback is used: 25, or 15 in low quality.
    if (fps >= 1)
        return fps;
    // The camera's frame interval is one second divided by this number.
    logger.warning() << "Ignoring the setting fps =" << fps << "; using" << fallbackFps;
    return fallbackFps;
}

void CameraSelection::stopPreview()
{
    streamManager.stopCapture();
    form.imageLabel->clearPicture();
    minimalView.clearPicture();
}

void CameraSelection::onFrameCaptured(const std::shared_ptr<MyFrame>& framePtr)
{
    // The trial ends on the first captured frame, even one without a picture, before the checks
    // below.
    if (resolutionTrial) {
        // A picture arrived, so the chosen resolution works.
        resolutionTrial = false;
        hooks.updateControls();
    }
    // Frames that arrive after the capture stopped are dropped, so a cleared preview is not
    // painted again.
    if (!streamManager.isVideoCapturing() || !framePtr || !framePtr->videoFrame)
        return;
    showPreviewPicture(*framePtr->videoFrame);
}

void CameraSelection::showPreviewPicture(const QVideoFrame& frame)
{
    QImage image;
    switch (previewConverter.convert(frame, image)) {
    case PreviewImageConverter::Result::Converted: {
        const QPixmap pixmap = QPixmap::fromImage(image);
        minimalView.setPixmap(pixmap);
        form.imageLabel->setPixmap(pixmap);
        return;
    }
    // This case stops the preview and the broadcast but leaves the trial and the camera choice as
    // they are.
    case PreviewImageConverter::Result::UnsupportedFormat:
        showErrorMessage(LangKeys::tr("error.camera-generic"));
        logger.warning() << "Failed to find a supported ffmpeg pixel format for" << frame.pixelFormat();
        hooks.stopBroadcast();
        stopPreview();
        return;
    case PreviewImageConverter::Result::ConverterInitFailed:
        logger.critical() << "Failed to init a video converter";
        handleCaptureFailure(LangKeys::tr("error.camera-generic"));
        return;
    case PreviewImageConverter::Result::ConversionFailed:
        logger.critical() << "Failed to convert a frame";
        handleCaptureFailure(LangKeys::tr("error.camera-generic"));
        return;
    }
}

void CameraSelection::handleCaptureFailure(const QString& message)
{
    logger.warning() << "Video capture stopped:" << message;
    stopPreview();
    hooks.stopBroadcast();
    if (resolutionTrial) {
        const int failing = form.resolutionsComboBox->currentIndex();
        if (shouldTryNextResolution(failing, form.resolutionsComboBox->count(), resolutionTries)) {
            logger.info() << "Trying another resolution";
            ++resolutionTries;
            // Example: resolutions A, B and C, with A failing at index 0. A is removed and B moves
            // to index 0. Selecting 0 again would not change the index, so -1 is selected first,
            // which only stops the preview. Then 0 is selected, which starts B as the trial's
            // choice.
            removeResolution(failing);
            selectResolution(-1);
            selectResolution(failing);
            hooks.updateControls();
            return;
        }
        resolutionTrial = false;
    }
    form.videoDevicesComboBox->setCurrentIndex(0);
    showErrorMessage(message);
    hooks.updateControls();
}

// Ending the trial first makes handleCaptureFailure reset the camera choice instead of trying
// another resolution.
void CameraSelection::onCaptureError(Video::Error error)
{
    // A lost camera is not retried at another resolution.
    if (resolutionTrial && error == Video::CameraLost)
        resolutionTrial = false;
    handleCaptureFailure(LangKeys::tr("error.camera-generic"));
}

int CameraSelection::currentCameraIndex() const
{
    return form.videoDevicesComboBox->currentIndex();
}

QString CameraSelection::currentCameraId() const
{
    return form.videoDevicesComboBox->currentData().toString();
}

QSize CameraSelection::currentResolution() const
{
    return form.resolutionsComboBox->currentData().toSize();
}
