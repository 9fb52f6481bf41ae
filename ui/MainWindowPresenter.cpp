/*
 * The main window itself. It builds the form, restores its geometry and hands the camera, the
 * microphone, the broadcast and the switch to the minimal view to helper members. The constructor
 * wires what needs no devices, and init runs once after the first window is shown to fill the
 * device lists. While init restores the saved choices, controlsReady is false, so their change
 * signals do not refresh the controls midway. updateStreamControls derives the button texts, the
 * enabled states and both views' badges from the stream state.
 */
#include "ui/MainWindowPresenter.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"
#include "service/ZuvApiClient.h"
#include "ui/KeyPressEater.h"
#include "ui/LangKeys.h"
#include "ui/MinimumWindowPresenter.h"
#include "ui/MuteButton.h"
#include "ui/NonModalMessageBox.h"
#include "ui/StreamControlsState.h"
#include "ui/StreamStatusLabel.h"
#include "ui/UpdateMessage.h"
#include "ui/VideoLabel.h"
#include "ui/WindowGeometry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

MainWindowPresenter::MainWindowPresenter(QWidget* parent, Config* config, ZuvApiClient* apiClient)
    : QMainWindow(parent)
    , minimalView(std::make_unique<MinimumWindowPresenter>(nullptr))
    , config(config)
    , streamManager(this, config)
    , settingsDialog(this, config)
    , apiClient(apiClient)
    , reconnector(this)
    , camera(form, *minimalView, streamManager, config, destination,
          {[this] { stopStream(); }, [this] { updateStreamControls(); }})
    , microphone(form, *minimalView, streamManager, config, [this] { updateStreamControls(); })
    , broadcast(form, *minimalView, streamManager, reconnector, apiClient, destination,
          {[this] { showStreamSettingsDialog(); },
              [this](const QString& message) { camera.handleCaptureFailure(message); },
              [this] { updateStreamControls(); }})
    , windowSwitch(*this, *minimalView, form, config)
{
    // setupUi must run first, because every later step uses the form's widgets.
    form.setupUi(this);
    restoreMainWindowGeometry(this, config);
    applyTexts();
    watchLockedControls();

    // The status badge is a child of the preview, sits at its top-left corner and stays hidden
    // until a start is tried.
    statusLabel = new StreamStatusLabel(form.imageLabel);
    statusLabel->move(0, 0);
    statusLabel->hide();

    // These types travel through queued connections, so they are registered before anything is
    // connected.
    registerVideoFrameMetaType();
    registerVideoErrorMetaType();
    registerStreamManagerMetaTypes();

    connect(&streamManager, &StreamManager::frameCaptured, this, &MainWindowPresenter::onFrameCaptured);
    connect(&streamManager, &StreamManager::videoCaptureError, this,
        &MainWindowPresenter::onVideoManagerCaptureError, Qt::QueuedConnection);
    connect(&reconnector, &Reconnector::reconnectTime, this, &MainWindowPresenter::tryStartStream);
    connect(&settingsDialog, &QDialog::accepted, this, &MainWindowPresenter::onStreamSettingsDialogAccepted);

    // The destination is read before the first updateStreamControls, which depends on its mode and
    // quality.
    destination.read(config);
    connectWindowControls();

    controlsReady = true;
    updateStreamControls();
    // appVersion is written only after destination.read, which detects older files by this key
    // being absent.
    config->setValue(ConfigKeys::appVersion, QString::fromLatin1(programVersion));
}

MainWindowPresenter::~MainWindowPresenter()
{
    // The stream and the preview are stopped first, and the minimal view is destroyed last, on
    // purpose.
    stopStream();
    camera.stopPreview();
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
    // One filter, owned by this window, serves all four controls.
    auto* eater = new KeyPressEater(this);
    connect(eater, &KeyPressEater::onClicked, this, &MainWindowPresenter::onLockedControlClicked);
    form.videoDevicesComboBox->installEventFilter(eater);
    form.resolutionsComboBox->installEventFilter(eater);
    form.audioDevicesComboBox->installEventFilter(eater);
    form.showStreamSettingsButton->installEventFilter(eater);
}

void MainWindowPresenter::connectWindowControls()
{
    connect(form.minimizeButton, &QPushButton::clicked, this, &MainWindowPresenter::minimize);
    connect(minimalView.get(), &MinimumWindowPresenter::fullscreenCalled, this,
        [this] { windowSwitch.showMainWindow(); });
    connect(minimalView.get(), &MinimumWindowPresenter::exitCalled, this,
        [this] { windowSwitch.closeFromMinimalView(); });
    connect(form.startStopStreamButton, &QPushButton::clicked, this, &MainWindowPresenter::toggleStream);
    connect(form.showStreamSettingsButton, &QPushButton::clicked, this,
        &MainWindowPresenter::showStreamSettingsDialog);
    connect(&streamManager, &StreamManager::streamStarted, this, &MainWindowPresenter::onStreamStarted,
        Qt::QueuedConnection);
    connect(&streamManager, &StreamManager::streamStopped, this, &MainWindowPresenter::onStreamError,
        Qt::QueuedConnection);
}

// init is connected to whichever window is shown first. The queued connection runs it after that
// show has been handled.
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
    // The base class handles the event first, so isShown fires after the Show event has been
    // processed.
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::Show)
        emit isShown();
    return result;
}

void MainWindowPresenter::init()
{
    // Every later show emits isShown again, for example on the way back from the minimal view;
    // this flag keeps init from running twice.
    if (initDone)
        return;
    initDone = true;
    // The lists are filled with the controls left alone; they are brought in line at the end.
    controlsReady = false;
    fillVideoDevices();
    restoreResolution();
    fillMicrophones();
    restoreVolumeAndMute();
    // If the destination is incomplete for its mode, the dialog opens. The current values are
    // still copied into it right after, because showing it does not block.
    if (!destination.isComplete())
        showStreamSettingsDialog();
    destination.copyIntoDialog(settingsDialog);
    checkLatestVersion();
    controlsReady = true;
    updateStreamControls();
}

void MainWindowPresenter::fillVideoDevices()
{
    // The list is connected only after it is filled, so filling it does not reach
    // onVideoDeviceSelected.
    const int savedIndex = camera.listCameras();
    connect(form.videoDevicesComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &MainWindowPresenter::onVideoDeviceSelected);
    // Index 0 counts as no camera, as it does for cameraChosen. Resolutions are therefore filled
    // only for a saved real camera.
    if (savedIndex > 0)
        camera.fillResolutions(camera.currentCameraId());
}

void MainWindowPresenter::restoreResolution()
{
    QComboBox* resolutions = form.resolutionsComboBox;
    // With no resolutions listed, the list is only connected.
    if (resolutions->count() == 0) {
        connectResolutionList();
        return;
    }
    const int savedIndex = camera.savedResolutionIndex();
    // Setting -1 before connecting means the next setCurrentIndex always changes the index and
    // reaches onResolutionSelected.
    resolutions->setCurrentIndex(-1);
    connectResolutionList();
    // The saved resolution is the user's choice and ends the trial; the first one continues it.
    if (savedIndex >= 0)
        resolutions->setCurrentIndex(savedIndex);
    else
        camera.selectResolution(0);
}

void MainWindowPresenter::connectResolutionList()
{
    connect(form.resolutionsComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &MainWindowPresenter::onResolutionSelected);
}

void MainWindowPresenter::fillMicrophones()
{
    // The blank first entry with an empty id is added before the list is connected, so adding it
    // raises no onAudioDeviceSelected.
    form.audioDevicesComboBox->addItem(QString(), QString());
    connect(form.audioDevicesComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &MainWindowPresenter::onAudioDeviceSelected);
    microphone.listMicrophones();
}

void MainWindowPresenter::restoreVolumeAndMute()
{
    // The volume is restored before valueChanged is connected, and applyVolume is called once at
    // the end instead.
    microphone.restoreVolume();
    connect(form.volumeSlider, &QSlider::valueChanged, this, &MainWindowPresenter::onVolumeChanged);
    // The volume is written out only when the slider is released, not on every step.
    connect(form.volumeSlider, &QSlider::sliderReleased, this, &MainWindowPresenter::saveVolume);
    connect(minimalView.get(), &MinimumWindowPresenter::streamStatusToggleCalled, this,
        &MainWindowPresenter::toggleStream);
    microphone.setMute(microphone.savedMute());
    connect(form.muteButton, &QPushButton::clicked, this, &MainWindowPresenter::toggleMute);
    connect(minimalView.get(), &MinimumWindowPresenter::muteToggleCalled, this, &MainWindowPresenter::toggleMute);
    microphone.applyVolume();
}

void MainWindowPresenter::checkLatestVersion()
{
    // The QPointer lets the callbacks do nothing if the window is gone by the time the reply
    // arrives.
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

void MainWindowPresenter::onVideoDeviceSelected(int newIndex)
{
    camera.onCameraSelected(newIndex);
}

void MainWindowPresenter::onResolutionSelected(int newIndex)
{
    camera.onResolutionSelected(newIndex);
}

void MainWindowPresenter::onAudioDeviceSelected(int)
{
    microphone.onMicrophoneSelected();
}

void MainWindowPresenter::onFrameCaptured(std::shared_ptr<MyFrame> framePtr)
{
    camera.onFrameCaptured(framePtr);
}

void MainWindowPresenter::onVideoManagerCaptureError(Video::Error error)
{
    camera.onCaptureError(error);
}

void MainWindowPresenter::toggleStream()
{
    // While a service login is outstanding the status is still Stopped: a click logs in again.
    if (broadcast.isBusy())
        stopStream();
    else
        tryStartStream();
}

void MainWindowPresenter::tryStartStream()
{
    logger.info() << "Trying to start a stream";
    // Once a start has been asked for, the badges stay visible.
    statusLabel->show();
    minimalView->showStatus();
    broadcast.tryStart();
}

void MainWindowPresenter::stopStream()
{
    broadcast.stop();
}

void MainWindowPresenter::onStreamStarted()
{
    broadcast.onStarted();
}

void MainWindowPresenter::onStreamError(StreamManager::Status previous, std::optional<StreamManager::Error> error)
{
    broadcast.onStopped(previous, error);
}

void MainWindowPresenter::updateStreamControls()
{
    // This check skips refreshes during construction and while init refills the lists; init
    // refreshes the controls once at its end.
    if (!controlsReady)
        return;
    StreamControlsInput input;
    input.streamActive = streamManager.status() != StreamManager::Stopped;
    input.reconnecting = broadcast.isReconnecting();
    // A pending login counts only in service mode.
    input.loginPending = destination.authMode == DestinationSettings::serviceAuthMode && broadcast.isLoginPending();
    input.resolutionTrial = camera.isTrialRunning();
    input.muted = form.muteButton->isMuted();
    input.lowQuality = destination.isLowQuality;
    // Index 0 of the camera list means no camera.
    input.cameraChosen = camera.currentCameraIndex() >= 1;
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
    // The no-camera message is shown in, or removed from, both views together.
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
    // Presses arrive here whether or not the control is enabled; a message appears only while the
    // broadcast is busy.
    if (broadcast.isBusy())
        showNonModalMessageBox(QMessageBox::Critical, LangKeys::tr("error.stop-stream-to-change-settings"));
}

void MainWindowPresenter::showStreamSettingsDialog()
{
    // The dialog is modal; showing it does not wait for the user.
    if (!settingsDialog.isVisible())
        settingsDialog.show();
}

void MainWindowPresenter::onStreamSettingsDialogAccepted()
{
    // The offered resolutions depend on the quality.
    if (destination.takeFromDialog(settingsDialog, config))
        camera.fillResolutions(camera.currentCameraId());
    // Runs for every accept, so a new mode or quality shows up in the controls at once.
    updateStreamControls();
}

void MainWindowPresenter::onVolumeChanged(int)
{
    microphone.applyVolume();
}

void MainWindowPresenter::saveVolume()
{
    microphone.saveVolume();
}

void MainWindowPresenter::toggleMute()
{
    microphone.toggleMute();
}

void MainWindowPresenter::minimize()
{
    windowSwitch.showMinimalView();
}

void MainWindowPresenter::closeEvent(QCloseEvent* event)
{
    // The window state is saved before closed is emitted and the close is accepted.
    windowSwitch.saveOnClose();
    emit closed();
    event->accept();
}
