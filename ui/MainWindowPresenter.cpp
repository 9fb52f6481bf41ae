#include "ui/MainWindowPresenter.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"
#include "service/ZuvApiClient.h"
#include "ui/DeviceLists.h"
#include "ui/KeyPressEater.h"
#include "ui/LangKeys.h"
#include "ui/LoginWaitText.h"
#include "ui/MinimumWindowPresenter.h"
#include "ui/MuteButton.h"
#include "ui/NonModalMessageBox.h"
#include "ui/ResolutionTrial.h"
#include "ui/StreamControlsState.h"
#include "ui/StreamErrorReaction.h"
#include "ui/StreamStatusLabel.h"
#include "ui/UpdateMessage.h"
#include "ui/VideoLabel.h"
#include "ui/WindowGeometry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace {

// "authMode" values: the service supplies the destination, or the user types it.
constexpr int serviceAuthMode = 0;
constexpr int manualAuthMode = 1;
// Microphone level when config.ini has none, in percent.
constexpr int defaultVolume = 80;
// Frames per second asked of the camera when config.ini names none.
constexpr int defaultFps = 25;
constexpr int defaultLowQualityFps = 15;

} // namespace

MainWindowPresenter::MainWindowPresenter(QWidget* parent, Config* config, ZuvApiClient* apiClient)
    : QMainWindow(parent)
    , minimalView(std::make_unique<MinimumWindowPresenter>(nullptr))
    , config(config)
    , streamManager(this, config)
    , settingsDialog(this, config)
    , apiClient(apiClient)
    , reconnector(this)
{
    form.setupUi(this);
    restoreMainWindowGeometry(this, config);
    applyTexts();
    watchLockedControls();

    statusLabel = new StreamStatusLabel(form.imageLabel);
    statusLabel->move(0, 0);
    statusLabel->hide();

    registerVideoFrameMetaType();
    registerVideoErrorMetaType();
    registerStreamManagerMetaTypes();

    connect(&streamManager, &StreamManager::frameCaptured, this, &MainWindowPresenter::onFrameCaptured);
    connect(&streamManager, &StreamManager::videoCaptureError, this,
        &MainWindowPresenter::onVideoManagerCaptureError, Qt::QueuedConnection);
    connect(&reconnector, &Reconnector::reconnectTime, this, &MainWindowPresenter::tryStartStream);
    connect(&settingsDialog, &QDialog::accepted, this, &MainWindowPresenter::onStreamSettingsDialogAccepted);

    readDestinationSettings();
    connectWindowControls();

    controlsReady = true;
    updateStreamControls();
    config->setValue(ConfigKeys::appVersion, QString::fromLatin1(programVersion));
}

MainWindowPresenter::~MainWindowPresenter()
{
    stopStream();
    stopPreview();
    minimalView.reset();
}

void MainWindowPresenter::applyTexts()
{
    setWindowTitle(LangKeys::tr("title.zuv-streamer") + " " + programVersion);
    form.videoDevicesLabel->setText(LangKeys::tr("label.video-devices"));
    form.resolutionsLabel->setText(LangKeys::tr("label.resolutions"));
    form.audioDevicesLabel->setText(LangKeys::tr("label.audio-devices"));
    form.volumeLabel->setText(LangKeys::tr("label.volume"));
    form.showStreamSettingsButton->setText(LangKeys::tr("button.show-stream-settings"));
    form.minimizeButton->setText(LangKeys::tr("button.minimal-view"));
    form.minimizeButton->setToolTip(LangKeys::tr("tooltip.minimal-view"));
}

void MainWindowPresenter::watchLockedControls()
{
    auto* eater = new KeyPressEater(this);
    connect(eater, &KeyPressEater::onClicked, this, &MainWindowPresenter::onLockedControlClicked);
    form.videoDevicesComboBox->installEventFilter(eater);
    form.resolutionsComboBox->installEventFilter(eater);
    form.audioDevicesComboBox->installEventFilter(eater);
    form.showStreamSettingsButton->installEventFilter(eater);
}

void MainWindowPresenter::readDestinationSettings()
{
    streamUrl = config->value(ConfigKeys::streamUrl, streamUrl).toString();
    streamKey = config->value(ConfigKeys::streamKey, streamKey).toString();
    const QVariant savedAuthMode = config->value(ConfigKeys::authMode, QVariant());
    authMode = savedAuthMode.isValid() ? savedAuthMode.toInt() : config->defaultAuthMode();
    // The mode derived for a file from before versions were recorded is kept: once "appVersion"
    // is written below, the same file would otherwise read as service mode at the next start.
    if (!savedAuthMode.isValid())
        config->setValue(ConfigKeys::authMode, authMode);
    login = config->encryptedValue(ConfigKeys::login, login);
    password = config->encryptedValue(ConfigKeys::password, password);
    isLowQuality = config->value(ConfigKeys::isLowQuality, false).toBool();
}

void MainWindowPresenter::connectWindowControls()
{
    connect(form.minimizeButton, &QPushButton::clicked, this, &MainWindowPresenter::minimize);
    connect(minimalView.get(), &MinimumWindowPresenter::fullscreenCalled, this, [this] {
        minimalView->hide();
        showNormal();
    });
    connect(minimalView.get(), &MinimumWindowPresenter::exitCalled, this, [this] {
        closingFromMinimalView = true;
        minimalView->close();
        close();
    });
    connect(form.startStopStreamButton, &QPushButton::clicked, this, &MainWindowPresenter::toggleStream);
    connect(form.showStreamSettingsButton, &QPushButton::clicked, this,
        &MainWindowPresenter::showStreamSettingsDialog);
    connect(&streamManager, &StreamManager::streamStarted, this, &MainWindowPresenter::onStreamStarted,
        Qt::QueuedConnection);
    connect(&streamManager, &StreamManager::streamStopped, this, &MainWindowPresenter::onStreamError,
        Qt::QueuedConnection);
}

void MainWindowPresenter::showInitialWindow(bool startInMinimalView)
{
    if (startInMinimalView) {
        connect(minimalView.get(), &MinimumWindowPresenter::isShown, this, &MainWindowPresenter::init,
            Qt::QueuedConnection);
        minimize();
    } else {
        connect(this, &MainWindowPresenter::isShown, this, &MainWindowPresenter::init, Qt::QueuedConnection);
        show();
    }
}

bool MainWindowPresenter::event(QEvent* event)
{
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::Show)
        emit isShown();
    return result;
}

void MainWindowPresenter::init()
{
    if (initDone)
        return;
    initDone = true;
    // The lists are filled with the controls left alone; they are brought in line at the end.
    controlsReady = false;
    fillVideoDevices();
    restoreResolution();
    fillMicrophones();
    restoreVolumeAndMute();
    if (!isDestinationComplete())
        showStreamSettingsDialog();
    copySettingsIntoDialog();
    checkLatestVersion();
    controlsReady = true;
    updateStreamControls();
}

void MainWindowPresenter::fillMicrophones()
{
    QComboBox* microphones = form.audioDevicesComboBox;
    microphones->addItem(QString(), QString());
    connect(microphones, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &MainWindowPresenter::onAudioDeviceSelected);
    const QString savedId = config->value(ConfigKeys::audioDeviceId, QString()).toString();
    const int savedIndex = appendMicrophones(microphones, streamManager.audioDevices(), savedId);
    microphones->setCurrentIndex(savedIndex >= 0 ? savedIndex : 0);
}

void MainWindowPresenter::restoreVolumeAndMute()
{
    form.volumeSlider->setValue(config->value(ConfigKeys::volume, defaultVolume).toInt());
    connect(form.volumeSlider, &QSlider::valueChanged, this, &MainWindowPresenter::onVolumeChanged);
    connect(form.volumeSlider, &QSlider::sliderReleased, this, &MainWindowPresenter::saveVolume);
    connect(minimalView.get(), &MinimumWindowPresenter::streamStatusToggleCalled, this,
        &MainWindowPresenter::toggleStream);
    setMute(config->value(ConfigKeys::mute, false).toBool());
    connect(form.muteButton, &QPushButton::clicked, this, &MainWindowPresenter::toggleMute);
    connect(minimalView.get(), &MinimumWindowPresenter::muteToggleCalled, this, &MainWindowPresenter::toggleMute);
    applyVolume();
}

bool MainWindowPresenter::isDestinationComplete() const
{
    if (authMode == serviceAuthMode)
        return !login.isEmpty() && !password.isEmpty();
    if (authMode == manualAuthMode)
        return !streamUrl.isEmpty() && !streamKey.isEmpty();
    return true;
}

void MainWindowPresenter::copySettingsIntoDialog()
{
    settingsDialog.setAuthMode(authMode);
    settingsDialog.setLogin(login);
    settingsDialog.setPassword(password);
    settingsDialog.setStreamUrl(streamUrl);
    settingsDialog.setStreamKey(streamKey);
    settingsDialog.setLowQuality(isLowQuality);
}

void MainWindowPresenter::checkLatestVersion()
{
    QPointer<MainWindowPresenter> self(this);
    apiClient->getLatestVersion(
        [self](const QString& latestVersion) {
            if (self && isOtherVersion(latestVersion))
                showUpdateMessage(latestVersion, self->config);
        },
        [self] {
            if (self)
                self->logger.info() << "Failed to get an actual version";
        });
}

void MainWindowPresenter::fillVideoDevices()
{
    QComboBox* cameras = form.videoDevicesComboBox;
    cameras->clear();
    cameras->addItem(QString(), QString());
    const QString savedId = config->value(ConfigKeys::videoDeviceId, QString()).toString();
    cameras->blockSignals(true);
    const int savedIndex = appendCameras(cameras, streamManager.videoDevices(), savedId);
    cameras->blockSignals(false);
    cameras->setCurrentIndex(savedIndex);
    connect(cameras, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &MainWindowPresenter::onVideoDeviceSelected);
    if (savedIndex > 0)
        fillResolutions(savedId);
}

void MainWindowPresenter::fillResolutions(const QString& cameraId)
{
    const QList<QSize> sizes = streamManager.resolutions(cameraId, isLowQuality);
    if (sizes.isEmpty()) {
        showErrorMessage(LangKeys::tr("error.no-resolution-supported"));
        logger.info() << "No supported resolutions for camera" << cameraId;
        form.videoDevicesComboBox->setCurrentIndex(0);
        updateStreamControls();
        return;
    }
    QComboBox* resolutions = form.resolutionsComboBox;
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

void MainWindowPresenter::restoreResolution()
{
    QComboBox* resolutions = form.resolutionsComboBox;
    if (resolutions->count() == 0) {
        connect(resolutions, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &MainWindowPresenter::onResolutionSelected);
        return;
    }
    const QSize savedSize = config->value(ConfigKeys::resolution, QString()).toSize();
    const int savedIndex = savedSize.isEmpty() ? -1 : resolutions->findData(savedSize);
    resolutions->setCurrentIndex(-1);
    connect(resolutions, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &MainWindowPresenter::onResolutionSelected);
    if (savedIndex >= 0)
        resolutions->setCurrentIndex(savedIndex);
    else
        selectResolution(0);
}

void MainWindowPresenter::selectResolution(int index)
{
    selectingResolution = true;
    form.resolutionsComboBox->setCurrentIndex(index);
    selectingResolution = false;
}

void MainWindowPresenter::removeResolution(int index)
{
    removingResolution = true;
    form.resolutionsComboBox->removeItem(index);
    removingResolution = false;
}

void MainWindowPresenter::onVideoDeviceSelected(int newIndex)
{
    if (streamManager.isVideoCapturing())
        stopPreview();
    form.resolutionsComboBox->clear();
    const QString id = currentCameraId();
    logger.info() << "Selected camera" << id;
    config->setValue(ConfigKeys::videoDeviceId, id);
    if (newIndex > 0)
        fillResolutions(id);
    updateStreamControls();
}

void MainWindowPresenter::onResolutionSelected(int newIndex)
{
    if (removingResolution)
        return;
    stopPreview();
    if (newIndex < 0)
        return;
    if (!selectingResolution)
        resolutionTrial = false;
    const QSize size = currentResolution();
    logger.info() << "Selected resolution" << size;
    config->setValue(ConfigKeys::resolution, size);
    startPreview();
}

void MainWindowPresenter::onAudioDeviceSelected(int)
{
    const QString id = form.audioDevicesComboBox->currentData().toString();
    qInfo().noquote() << id;
    config->setValue(ConfigKeys::audioDeviceId, id);
    updateStreamControls();
}

void MainWindowPresenter::startPreview()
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
    const int fallbackFps = isLowQuality ? defaultLowQualityFps : defaultFps;
    int fps = config->value(ConfigKeys::fps, fallbackFps).toInt();
    if (fps < 1) {
        // The camera's frame interval is one second divided by this number.
        logger.warning() << "Ignoring the setting fps =" << fps << "; using" << fallbackFps;
        fps = fallbackFps;
    }
    const QSize size = currentResolution();
    minimalView->setVideoSize(size);
    form.imageLabel->setVideoSize(size);
    const QString error = streamManager.startCapture(currentCameraId(), size, fps);
    if (!error.isEmpty()) {
        logger.warning() << "Failed to start camera capture:" << error;
        handleCaptureFailure(error);
    }
}

void MainWindowPresenter::stopPreview()
{
    streamManager.stopCapture();
    form.imageLabel->clearPicture();
    minimalView->clearPicture();
}

void MainWindowPresenter::onFrameCaptured(std::shared_ptr<MyFrame> framePtr)
{
    if (resolutionTrial) {
        // A picture arrived, so the chosen resolution works.
        resolutionTrial = false;
        updateStreamControls();
    }
    if (!streamManager.isVideoCapturing() || !framePtr || !framePtr->videoFrame)
        return;
    showPreviewPicture(*framePtr->videoFrame);
}

void MainWindowPresenter::showPreviewPicture(const QVideoFrame& frame)
{
    QImage image;
    switch (previewConverter.convert(frame, image)) {
    case PreviewImageConverter::Result::Converted: {
        const QPixmap pixmap = QPixmap::fromImage(image);
        minimalView->setPixmap(pixmap);
        form.imageLabel->setPixmap(pixmap);
        return;
    }
    case PreviewImageConverter::Result::UnsupportedFormat:
        showErrorMessage(LangKeys::tr("error.camera-generic"));
        logger.warning() << "Failed to find a supported ffmpeg pixel format for" << frame.pixelFormat();
        stopStream();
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

void MainWindowPresenter::handleCaptureFailure(const QString& message)
{
    logger.warning() << "Video capture stopped:" << message;
    stopPreview();
    stopStream();
    if (resolutionTrial) {
        const int failing = form.resolutionsComboBox->currentIndex();
        if (shouldTryNextResolution(failing, form.resolutionsComboBox->count(), resolutionTries)) {
            logger.info() << "Trying another resolution";
            ++resolutionTries;
            removeResolution(failing);
            selectResolution(-1);
            selectResolution(failing);
            updateStreamControls();
            return;
        }
        resolutionTrial = false;
    }
    form.videoDevicesComboBox->setCurrentIndex(0);
    showErrorMessage(message);
    updateStreamControls();
}

void MainWindowPresenter::onVideoManagerCaptureError(Video::Error error)
{
    // A lost camera is not retried at another resolution.
    if (resolutionTrial && error == Video::CameraLost)
        resolutionTrial = false;
    handleCaptureFailure(LangKeys::tr("error.camera-generic"));
}

void MainWindowPresenter::toggleStream()
{
    // While a service login is outstanding the status is still Stopped: a click logs in again.
    if (streamManager.status() == StreamManager::Stopped && !reconnecting)
        tryStartStream();
    else
        stopStream();
}

void MainWindowPresenter::tryStartStream()
{
    logger.info() << "Trying to start a stream";
    statusLabel->show();
    minimalView->showStatus();
    if (form.videoDevicesComboBox->currentIndex() < 1) {
        showErrorMessage(LangKeys::tr("error.no-video-device-selected"));
        logger.info() << "No camera selected";
        return;
    }
    if (form.resolutionsComboBox->currentIndex() < 0) {
        showErrorMessage(LangKeys::tr("error.no-resolution-selected"));
        logger.info() << "No resolution selected";
        return;
    }
    if (authMode == serviceAuthMode) {
        if (login.isEmpty() || password.isEmpty()) {
            showStreamSettingsDialog();
            return;
        }
        requestLogin();
        return;
    }
    if (streamUrl.isEmpty() || streamKey.isEmpty()) {
        showStreamSettingsDialog();
        return;
    }
    startStream(streamKey, streamUrl);
}

void MainWindowPresenter::requestLogin()
{
    loginInProgress = true;
    // The client may answer after this window is gone, or after the user stopped the broadcast
    // whose (re)start asked for this login; such an answer starts nothing and reports nothing.
    QPointer<MainWindowPresenter> self(this);
    const int round = loginRound;
    apiClient->login(login, password,
        [self, round](const QString& key, const QString& url) {
            if (self && self->loginRound == round)
                self->onLoginSucceeded(key, url);
        },
        [self, round](ZuvApiClient::LoginError error, QMap<QString, QVariant> details) {
            if (self && self->loginRound == round)
                self->onLoginFailed(error, details);
        });
    updateStreamControls();
}

void MainWindowPresenter::onLoginSucceeded(const QString& key, const QString& url)
{
    // The received destination serves this start only; it is never stored.
    loginInProgress = false;
    startStream(key, url);
}

void MainWindowPresenter::onLoginFailed(int error, const QMap<QString, QVariant>& details)
{
    loginInProgress = false;
    // During a reconnection series a failed login is one more failed attempt (an outage that
    // broke the stream usually keeps the service out of reach too): the series goes on, and
    // only its end is reported. Otherwise the badge would show a reconnection that never comes.
    if (reconnecting) {
        if (reconnector.tryReconnect()) {
            logger.info() << "Reconnect";
            updateStreamControls();
            return;
        }
        reconnecting = false;
        reconnector.reset();
    }
    if (error == ZuvApiClient::LoginFailed)
        showErrorMessage(LangKeys::tr("error.login-failed"));
    else if (error == ZuvApiClient::AttemptsExhausted)
        showErrorMessage(loginAttemptsExhaustedText(details));
    updateStreamControls();
}

void MainWindowPresenter::startStream(const QString& key, const QString& url)
{
    const QSize size = currentResolution();
    minimalView->setVideoSize(size);
    form.imageLabel->setVideoSize(size);
    logger.info() << "Starting a stream" << form.videoDevicesComboBox->currentText() << size
                  << form.audioDevicesComboBox->currentText();
    streamManager.startStream(streamManager.captureSettings(),
        form.audioDevicesComboBox->currentData().toString(), url, key, isLowQuality);
    updateStreamControls();
}

void MainWindowPresenter::stopStream()
{
    reconnector.reset();
    if (reconnecting) {
        // A login asked for by the series is abandoned with it.
        ++loginRound;
        loginInProgress = false;
    }
    reconnecting = false;
    if (streamManager.status() != StreamManager::Stopped) {
        logger.info() << "stopStream";
        streamManager.stopStream();
    }
    updateStreamControls();
}

void MainWindowPresenter::onStreamStarted()
{
    reconnector.reset();
    reconnecting = false;
    updateStreamControls();
}

void MainWindowPresenter::onStreamError(StreamManager::Status previous, std::optional<StreamManager::Error> error)
{
    if (!error) {
        updateStreamControls();
        return;
    }
    // A camera failure stops the stream itself, which ends a series; judge by the state before.
    const bool wasReconnecting = reconnecting;
    const bool reconnect = reactToStreamError(*error, previous);
    if (wasReconnecting && !reconnect) {
        reconnecting = false;
        reconnector.reset();
    } else if (!wasReconnecting && reconnect) {
        reconnecting = true;
    }
    updateStreamControls();
}

bool MainWindowPresenter::reactToStreamError(StreamManager::Error error, StreamManager::Status previous)
{
    if (isReconnectCandidate(error, previous, reconnecting) && reconnector.tryReconnect()) {
        logger.info() << "Reconnect";
        return true;
    }
    const char* messageKey = streamErrorMessageKey(error, authMode);
    if (error == StreamManager::CameraError)
        handleCaptureFailure(LangKeys::tr(messageKey));
    else if (messageKey)
        showErrorMessage(LangKeys::tr(messageKey));
    return false;
}

void MainWindowPresenter::updateStreamControls()
{
    if (!controlsReady)
        return;
    const StreamManager::Status status = streamManager.status();
    StreamControlsInput input;
    input.streamActive = status != StreamManager::Stopped;
    input.reconnecting = reconnecting;
    input.loginPending = authMode == serviceAuthMode && loginInProgress;
    input.resolutionTrial = resolutionTrial;
    input.muted = form.muteButton->isMuted();
    input.lowQuality = isLowQuality;
    input.cameraChosen = currentCameraIndex() >= 1;
    const StreamControlsState state = streamControlsState(input);

    statusLabel->setState(state.badgeState);
    minimalView->setStreamState(state.badgeState);
    form.startStopStreamButton->setText(LangKeys::tr(state.startStopTextKey));
    form.startStopStreamButton->setEnabled(state.startStopEnabled);
    form.volumeSlider->setEnabled(state.volumeEnabled);
    form.audioDevicesComboBox->setEnabled(state.settingsEditable);
    form.videoDevicesComboBox->setEnabled(state.settingsEditable);
    form.showStreamSettingsButton->setEnabled(state.settingsEditable);
    form.resolutionsComboBox->setEnabled(state.resolutionsEnabled);
    if (state.showNoCameraMessage) {
        const QString message = LangKeys::tr("msg.no-devices-selected");
        form.imageLabel->showMessage(message);
        minimalView->showMessage(message);
    } else {
        form.imageLabel->hideMessage();
        minimalView->hideMessage();
    }
}

void MainWindowPresenter::onLockedControlClicked()
{
    if (streamManager.status() == StreamManager::Stopped && !reconnecting)
        return;
    showErrorMessage(LangKeys::tr("error.stop-stream-to-change-settings"));
}

void MainWindowPresenter::showStreamSettingsDialog()
{
    // The dialog is modal; showing it does not wait for the user.
    if (!settingsDialog.isVisible())
        settingsDialog.show();
}

void MainWindowPresenter::onStreamSettingsDialogAccepted()
{
    authMode = settingsDialog.authMode();
    streamUrl = settingsDialog.streamUrl();
    streamKey = settingsDialog.streamKey();
    login = settingsDialog.login();
    password = settingsDialog.password();
    const bool wasLowQuality = isLowQuality;
    isLowQuality = settingsDialog.isLowQuality();

    config->setValue(ConfigKeys::streamUrl, streamUrl);
    config->setValue(ConfigKeys::streamKey, streamKey);
    config->setValue(ConfigKeys::isLowQuality, isLowQuality);
    config->setValue(ConfigKeys::authMode, authMode);
    config->setEncryptedValue(ConfigKeys::login, login);
    config->setEncryptedValue(ConfigKeys::password, password);

    // The offered resolutions depend on the quality.
    if (isLowQuality != wasLowQuality)
        fillResolutions(currentCameraId());
    updateStreamControls();
}

void MainWindowPresenter::onVolumeChanged(int)
{
    applyVolume();
}

void MainWindowPresenter::saveVolume()
{
    config->setValue(ConfigKeys::volume, form.volumeSlider->value());
}

void MainWindowPresenter::toggleMute()
{
    setMute(!form.muteButton->isMuted());
}

void MainWindowPresenter::setMute(bool muted)
{
    form.muteButton->setMuted(muted);
    minimalView->setMuted(muted);
    config->setValue(ConfigKeys::mute, muted);
    applyVolume();
    updateStreamControls();
}

void MainWindowPresenter::applyVolume()
{
    streamManager.setVolume(form.muteButton->isMuted() ? 0 : form.volumeSlider->value());
}

void MainWindowPresenter::minimize()
{
    if (firstMinimize) {
        firstMinimize = false;
        restoreMinimalViewGeometry(minimalView.get(), this, form.imageLabel, config);
    }
    minimalView->show();
    if (isVisible())
        hide();
}

void MainWindowPresenter::closeEvent(QCloseEvent* event)
{
    config->setValue(ConfigKeys::isClosedFromMainWindow, !closingFromMinimalView);
    saveWindowGeometry(this, minimalView.get(), config);
    // The application may end before the settings' deferred write would run.
    config->sync();
    emit closed();
    event->accept();
}

void MainWindowPresenter::showErrorMessage(const QString& text)
{
    showNonModalMessageBox(QMessageBox::Critical, text);
}

int MainWindowPresenter::currentCameraIndex() const
{
    return form.videoDevicesComboBox->currentIndex();
}

QString MainWindowPresenter::currentCameraId() const
{
    return form.videoDevicesComboBox->currentData().toString();
}

QSize MainWindowPresenter::currentResolution() const
{
    return form.resolutionsComboBox->currentData().toSize();
}
