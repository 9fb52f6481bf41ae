#pragma once

#include "app/Logger.h"
#include "capture/CaptureMetaTypes.h"
#include "ui/PreviewImageConverter.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class Config;
class MinimumWindowPresenter;
class QVideoFrame;
class StreamManager;
struct DestinationSettings;
class MainWindowForm;

// The camera and resolution lists of the main window and the camera preview they drive: a
// chosen camera and resolution start the capture, every captured picture is painted into both
// windows, and a camera failure ends here. A freshly listed camera is tried at automatically
// chosen resolutions (the resolution trial) until one delivers a picture. The main window
// connects the lists' signals and forwards them. Lives on the GUI thread.
class CameraSelection
{
public:
    // What a camera failure asks of the rest of the window.
    struct Hooks
    {
        std::function<void()> stopBroadcast;
        std::function<void()> updateControls;
    };

    CameraSelection(const MainWindowForm& form, MinimumWindowPresenter& minimalView,
        StreamManager& streamManager, Config* config, const DestinationSettings& destination, Hooks hooks);

    // Lists the cameras after the empty item and selects the saved one; returns its index, -1
    // when it is gone.
    int listCameras();
    // Offers the camera's resolutions and starts the trial at the first one.
    void fillResolutions(const QString& cameraId);
    // The item of the saved resolution, or -1 when it is not offered.
    int savedResolutionIndex() const;
    // Selects a resolution as the trial's own choice, which does not end the trial.
    void selectResolution(int index);

    void onCameraSelected(int newIndex);
    void onResolutionSelected(int newIndex);
    void onFrameCaptured(const std::shared_ptr<MyFrame>& framePtr);
    void onCaptureError(Video::Error error);
    // Every camera failure ends here: the next resolution of a running trial is tried, or the
    // camera choice goes back to none with the message.
    void handleCaptureFailure(const QString& message);
    void stopPreview();

    bool isTrialRunning() const { return resolutionTrial; }
    int currentCameraIndex() const;
    QString currentCameraId() const;
    QSize currentResolution() const;

private:
    void removeResolution(int index);
    void startPreview();
    int previewFps() const;
    void showPreviewPicture(const QVideoFrame& frame);

    const MainWindowForm& form;
    MinimumWindowPresenter& minimalView;
    StreamManager& streamManager;
    Config* config;
    const DestinationSettings& destination;
    Hooks hooks;
    PreviewImageConverter previewConverter;
    // The log lines keep the main window's name.
    Logger logger{QStringLiteral("MainWindowPresenter")};
    bool resolutionTrial = false;
    bool removingResolution = false;
    bool selectingResolution = false;
    int resolutionTries = 0;
};
