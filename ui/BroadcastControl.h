#pragma once

#include "app/Logger.h"
#include "stream/StreamManager.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class MainWindowForm;
class MinimumWindowPresenter;
class Reconnector;
class ZuvApiClient;
struct DestinationSettings;

// Starting and stopping the broadcast of the main window: the checks before a start, the login
// to the vendor's service in service mode, the start with the chosen camera, resolution and
// microphone, and the answer to a broadcast that ends with an error, including the
// reconnection series paced by the Reconnector. A QObject only so that a login answer that
// arrives after the window is gone is recognised. Lives on the GUI thread, where the stream
// control's reports and the login answers arrive.
class BroadcastControl : public QObject
{
    Q_OBJECT

public:
    // What a start or an error asks of the rest of the window.
    struct Hooks
    {
        std::function<void()> showSettingsDialog;
        std::function<void(const QString& message)> handleCaptureFailure;
        std::function<void()> updateControls;
    };

    BroadcastControl(const MainWindowForm& form, MinimumWindowPresenter& minimalView,
        StreamManager& streamManager, Reconnector& reconnector, ZuvApiClient* apiClient,
        const DestinationSettings& destination, Hooks hooks);

    // Starts a broadcast, logging in to the service first in service mode; also the entry
    // point of every reconnection attempt.
    void tryStart();
    void stop();
    void onStarted();
    // The stream stopped; previous is the status it had then, error is empty for a requested stop.
    void onStopped(StreamManager::Status previous, std::optional<StreamManager::Error> error);

    // Whether a stream runs or is being re-established, so that the settings are locked.
    bool isBusy() const;
    bool isReconnecting() const { return reconnecting; }
    bool isLoginPending() const { return loginInProgress; }

private:
    void requestLogin();
    void onLoginSucceeded(const QString& key, const QString& url);
    void onLoginFailed(int error, const QMap<QString, QVariant>& details);
    void start(const QString& key, const QString& url);
    // Reports the error or asks for a reconnection; true when one has been scheduled.
    bool reactToError(StreamManager::Error error, StreamManager::Status previous);

    const MainWindowForm& form;
    MinimumWindowPresenter& minimalView;
    StreamManager& streamManager;
    Reconnector& reconnector;
    ZuvApiClient* apiClient;
    const DestinationSettings& destination;
    Hooks hooks;
    // The log lines keep the main window's name.
    Logger logger{QStringLiteral("MainWindowPresenter")};
    bool loginInProgress = false;
    // Logins asked for before the last user stop of a reconnection series belong to an older round.
    int loginRound = 0;
    bool reconnecting = false;
};
