#pragma once

#include "app/Logger.h"
#include "capture/CaptureMetaTypes.h"
#include "stream/Reconnector.h"
#include "stream/StreamManager.h"
#include "ui/BroadcastControl.h"
#include "ui/CameraSelection.h"
#include "ui/DestinationSettings.h"
#include "ui/MainWindowForm.h"
#include "ui/MicrophoneControls.h"
#include "ui/MinimalViewSwitch.h"
#include "ui/StreamSettingsDialog.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>

class Config;
class MinimumWindowPresenter;
class QCloseEvent;
class StreamStatusLabel;
class ZuvApiClient;

// The main window and the object that runs the whole user interface. It builds the window,
// wires every control and forwards to the parts that do the work: the camera and resolution
// choice with the preview (CameraSelection), the microphone, volume and mute (MicrophoneControls),
// the broadcast with its login and reconnection (BroadcastControl) and the switch to the
// minimal view (MinimalViewSwitch). It keeps the controls in line with the stream state, owns
// the settings dialog and offers a newer version. Lives on the GUI thread; the stream
// control's reports arrive queued.
class MainWindowPresenter : public QMainWindow
{
    Q_OBJECT

public:
    MainWindowPresenter(QWidget* parent, Config* config, ZuvApiClient* apiClient);
    ~MainWindowPresenter() override;

    // Shows the window the previous run was closed from; initialisation follows its first show.
    void showInitialWindow(bool startInMinimalView);

signals:
    void closed();
    void isShown();

private slots:
    void init();
    void minimize();
    void toggleStream();
    void tryStartStream();
    void stopStream();
    void onFrameCaptured(std::shared_ptr<MyFrame> framePtr);
    void onStreamSettingsDialogAccepted();
    void showStreamSettingsDialog();
    void onStreamError(StreamManager::Status, std::optional<StreamManager::Error> error);
    void onVideoDeviceSelected(int newIndex);
    void onResolutionSelected(int newIndex);
    void onAudioDeviceSelected(int newIndex);
    void onVideoManagerCaptureError(Video::Error error);
    void onVolumeChanged(int value);
    void saveVolume();
    void toggleMute();
    void onStreamStarted();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyTexts();
    void watchLockedControls();
    void connectWindowControls();
    void fillVideoDevices();
    void restoreResolution();
    void connectResolutionList();
    void fillMicrophones();
    void restoreVolumeAndMute();
    void checkLatestVersion();
    void updateStreamControls();
    void onLockedControlClicked();

    MainWindowForm form;
    StreamStatusLabel* statusLabel = nullptr;
    std::unique_ptr<MinimumWindowPresenter> minimalView;
    Config* config;
    StreamManager streamManager;
    StreamSettingsDialog settingsDialog;
    DestinationSettings destination;
    Logger logger{QStringLiteral("MainWindowPresenter")};
    ZuvApiClient* apiClient;
    Reconnector reconnector;
    CameraSelection camera;
    MicrophoneControls microphone;
    BroadcastControl broadcast;
    MinimalViewSwitch windowSwitch;
    // Kept per window rather than per process, so that a second presenter (tests) starts fresh.
    bool controlsReady = false;
    bool initDone = false;
};
