#pragma once

#include "app/Logger.h"
#include "capture/CaptureMetaTypes.h"
#include "stream/Reconnector.h"
#include "stream/StreamManager.h"
#include "ui/MainWindowForm.h"
#include "ui/PreviewImageConverter.h"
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

// The main window and the object that runs the whole user interface: it fills the camera,
// resolution and microphone lists, keeps the camera preview running and paints it into both
// windows, starts and stops the broadcast (after a service login or with a manual
// destination), reconnects a broken broadcast, turns failures into translated messages, keeps
// the controls in line with the stream state and remembers the user's choices and both
// windows' geometry. Lives on the GUI thread; the stream control's reports arrive queued.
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
    void readDestinationSettings();
    void connectWindowControls();
    void fillMicrophones();
    void restoreVolumeAndMute();
    void copySettingsIntoDialog();
    bool isDestinationComplete() const;
    void checkLatestVersion();

    void fillVideoDevices();
    void fillResolutions(const QString& cameraId);
    void restoreResolution();
    void selectResolution(int index);
    void removeResolution(int index);
    void startPreview();
    void stopPreview();
    void showPreviewPicture(const QVideoFrame& frame);
    void handleCaptureFailure(const QString& message);

    void requestLogin();
    void onLoginSucceeded(const QString& key, const QString& url);
    void onLoginFailed(int error, const QMap<QString, QVariant>& details);
    void startStream(const QString& key, const QString& url);
    bool reactToStreamError(StreamManager::Error error, StreamManager::Status previous);

    void updateStreamControls();
    void onLockedControlClicked();
    void setMute(bool muted);
    void applyVolume();
    void showErrorMessage(const QString& text);
    int currentCameraIndex() const;
    QString currentCameraId() const;
    QSize currentResolution() const;

    MainWindowForm form;
    StreamStatusLabel* statusLabel = nullptr;
    std::unique_ptr<MinimumWindowPresenter> minimalView;
    Config* config;
    StreamManager streamManager;
    PreviewImageConverter previewConverter;
    StreamSettingsDialog settingsDialog;
    bool loginInProgress = false;
    // Logins asked for before the last user stop of a reconnection series belong to an older round.
    int loginRound = 0;
    int authMode = 0;
    QString streamUrl;
    QString streamKey;
    QString login;
    QString password;
    bool isLowQuality = false;
    Logger logger{QStringLiteral("MainWindowPresenter")};
    ZuvApiClient* apiClient;
    Reconnector reconnector;
    bool reconnecting = false;
    bool resolutionTrial = false;
    bool removingResolution = false;
    bool selectingResolution = false;
    int resolutionTries = 0;
    bool closingFromMinimalView = false;
    // Kept per window rather than per process, so that a second presenter (tests) starts fresh.
    bool controlsReady = false;
    bool initDone = false;
    bool firstMinimize = true;
};
