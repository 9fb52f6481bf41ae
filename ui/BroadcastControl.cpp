#include "ui/BroadcastControl.h"

#include "service/ZuvApiClient.h"
#include "stream/Reconnector.h"
#include "ui/DestinationSettings.h"
#include "ui/LangKeys.h"
#include "ui/LoginWaitText.h"
#include "ui/MainWindowForm.h"
#include "ui/MinimumWindowPresenter.h"
#include "ui/NonModalMessageBox.h"
#include "ui/StreamErrorReaction.h"
#include "ui/VideoLabel.h"

#include <QComboBox>
#include <QPointer>

namespace {

void showErrorMessage(const QString& text)
{
    showNonModalMessageBox(QMessageBox::Critical, text);
}

} // namespace

BroadcastControl::BroadcastControl(const MainWindowForm& form, MinimumWindowPresenter& minimalView,
    StreamManager& streamManager, Reconnector& reconnector, ZuvApiClient* apiClient,
    const DestinationSettings& destination, Hooks hooks)
    : form(form)
    , minimalView(minimalView)
    , streamManager(streamManager)
    , reconnector(reconnector)
    , apiClient(apiClient)
    , destination(destination)
    , hooks(std::move(hooks))
{
}

bool BroadcastControl::isBusy() const
{
    // While a service login is outstanding the status is still Stopped: nothing is locked yet.
    return streamManager.status() != StreamManager::Stopped || reconnecting;
}

void BroadcastControl::tryStart()
{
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
    if (destination.authMode == DestinationSettings::serviceAuthMode) {
        if (destination.login.isEmpty() || destination.password.isEmpty()) {
            hooks.showSettingsDialog();
            return;
        }
        requestLogin();
        return;
    }
    if (destination.streamUrl.isEmpty() || destination.streamKey.isEmpty()) {
        hooks.showSettingsDialog();
        return;
    }
    start(destination.streamKey, destination.streamUrl);
}

void BroadcastControl::requestLogin()
{
    loginInProgress = true;
    // The client may answer after this window is gone, or after the user stopped the broadcast
    // whose (re)start asked for this login; such an answer starts nothing and reports nothing.
    QPointer<BroadcastControl> self(this);
    const int round = loginRound;
    apiClient->login(destination.login, destination.password,
        [self, round](const QString& key, const QString& url) {
            if (self && self->loginRound == round)
                self->onLoginSucceeded(key, url);
        },
        [self, round](ZuvApiClient::LoginError error, QMap<QString, QVariant> details) {
            if (self && self->loginRound == round)
                self->onLoginFailed(error, details);
        });
    hooks.updateControls();
}

void BroadcastControl::onLoginSucceeded(const QString& key, const QString& url)
{
    // The received destination serves this start only; it is never stored.
    loginInProgress = false;
    start(key, url);
}

void BroadcastControl::onLoginFailed(int error, const QMap<QString, QVariant>& details)
{
    loginInProgress = false;
    // During a reconnection series a failed login is one more failed attempt (an outage that
    // broke the stream usually keeps the service out of reach too): the series goes on, and
    // only its end is reported. Otherwise the badge would show a reconnection that never comes.
    if (reconnecting) {
        if (reconnector.tryReconnect()) {
            logger.info() << "Reconnect";
            hooks.updateControls();
            return;
        }
        reconnecting = false;
        reconnector.reset();
    }
    if (error == ZuvApiClient::LoginFailed)
        showErrorMessage(LangKeys::tr("error.login-failed"));
    else if (error == ZuvApiClient::AttemptsExhausted)
        showErrorMessage(loginAttemptsExhaustedText(details));
    hooks.updateControls();
}

void BroadcastControl::start(const QString& key, const QString& url)
{
    const QSize size = form.resolutionsComboBox->currentData().toSize();
    minimalView.setVideoSize(size);
    form.imageLabel->setVideoSize(size);
    logger.info() << "Starting a stream" << form.videoDevicesComboBox->currentText() << size
                  << form.audioDevicesComboBox->currentText();
    streamManager.startStream(streamManager.captureSettings(),
        form.audioDevicesComboBox->currentData().toString(), url, key, destination.isLowQuality);
    hooks.updateControls();
}

void BroadcastControl::stop()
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
    hooks.updateControls();
}

void BroadcastControl::onStarted()
{
    reconnector.reset();
    reconnecting = false;
    hooks.updateControls();
}

void BroadcastControl::onStopped(StreamManager::Status previous, std::optional<StreamManager::Error> error)
{
    if (!error) {
        hooks.updateControls();
        return;
    }
    // A camera failure stops the stream itself, which ends a series; judge by the state before.
    const bool wasReconnecting = reconnecting;
    const bool reconnect = reactToError(*error, previous);
    if (wasReconnecting && !reconnect) {
        reconnecting = false;
        reconnector.reset();
    } else if (!wasReconnecting && reconnect) {
        reconnecting = true;
    }
    hooks.updateControls();
}

bool BroadcastControl::reactToError(StreamManager::Error error, StreamManager::Status previous)
{
    if (isReconnectCandidate(error, previous, reconnecting) && reconnector.tryReconnect()) {
        logger.info() << "Reconnect";
        return true;
    }
    const char* messageKey = streamErrorMessageKey(error, destination.authMode);
    if (error == StreamManager::CameraError)
        hooks.handleCaptureFailure(LangKeys::tr(messageKey));
    else if (messageKey)
        showErrorMessage(LangKeys::tr(messageKey));
    return false;
}
