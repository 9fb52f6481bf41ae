/*
 * Runs the presenter end to end with the test camera, the tone microphone, the test service and a
 * local RTMP server. It covers refused and exhausted logins, a pending login, a missing
 * destination and a first start that cannot connect. It also covers reconnection series after the
 * server is killed, failed logins during a reconnection, a stop during a pending relogin, and
 * toggling from the minimal view. The fixture skips reconnection delays by finding the
 * Reconnector's active QTimer and restarting it with zero delay, so a whole series runs in
 * seconds. A recording file growing past a size threshold is the proof that the broadcast flows.
 */
#include "PresenterFixture.h"

#include "tests/support/RtmpTestServer.h"

#include "app/ConfigKeys.h"
#include "stream/Reconnector.h"
#include "ui/LangKeys.h"
#include "ui/MinimumWindowPresenter.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QMessageBox>
#include <QTimer>

namespace {

// The tone microphone's id, which is its display name.
const char* const toneMicrophone = "Tone Microphone";
// Bytes of recording that show the broadcast is flowing, not merely connected.
constexpr qint64 flowingRecordingBytes = 50000;
// A reconnection series has 13 attempts; a few more passes let a wrong count show.
constexpr int reconnectionDriveLimit = 20;

class PresenterStreamTest : public PresenterFixture
{
protected:
    // Starts the window with the test camera delivering pictures.
    void startWithCamera()
    {
        // The camera and microphone are saved before startup so the presenter opens them at once.
        // The start button becomes enabled only after the first picture arrives.
        saveDefaultCamera();
        config->setValue(ConfigKeys::audioDeviceId, toneMicrophone);
        startPresenter();
        ASSERT_TRUE(waitFor([this] { return startStopButton()->isEnabled(); })) << "no picture arrived";
    }

    QTimer* scheduledReconnection() const
    {
        // The pending attempt is the Reconnector's one active child timer; with none active,
        // nothing is scheduled.
        auto* reconnector = presenter->findChild<Reconnector*>();
        for (QTimer* timer : reconnector->findChildren<QTimer*>()) {
            if (timer->isActive())
                return timer;
        }
        return nullptr;
    }

    // Fires the scheduled reconnection attempt now instead of after its delay.
    bool fireScheduledReconnection()
    {
        QTimer* timer = scheduledReconnection();
        if (!timer)
            return false;
        // A zero interval makes the timer fire on the next event-loop pass instead of after its
        // delay.
        timer->start(0);
        return true;
    }

    // A connection that could not be made is reported as a refusal or as a network failure,
    // by what the socket said.
    static bool isConnectionFailureMessage(const QString& text)
    {
        return text == LangKeys::tr("error.stream-generic") || text == LangKeys::tr("error.stream-protocol-manual");
    }

    bool isRecording(const RtmpTestServer& server, const QString& key) const
    {
        // Size alone is checked, so a connection that sends only headers stays below the
        // threshold.
        return QFileInfo(server.recordedFlvPath(key)).size() > flowingRecordingBytes;
    }

    int loginRequests() const
    {
        int count = 0;
        // Login requests are those whose recorded path contains "action.php"; other service
        // requests, such as the version query, are not counted.
        for (const QJsonObject& request : service->requests())
            count += request.value("path").toString().contains("action.php") ? 1 : 0;
        return count;
    }
};

TEST_F(PresenterStreamTest, ARefusedLoginIsReported)
{
    saveServiceLogin("alice", "refused-password");
    service->setLoginMode("refused");
    // The refused login must return the controls to the off state as well as show the message.
    startWithCamera();
    startStopButton()->click();
    ASSERT_TRUE(waitFor([] { return !openMessageBoxes().isEmpty(); }));
    EXPECT_EQ(openMessageBoxTexts(), QStringList{LangKeys::tr("error.login-failed")});
    EXPECT_EQ(startStopButton()->text(), LangKeys::tr("button.start-stream"));
    EXPECT_EQ(badgeText(), LangKeys::tr("status.stream-off"));
}

TEST_F(PresenterStreamTest, TooManyLoginsTellTheWaitInMinutesAndSeconds)
{
    saveServiceLogin("alice", "exhausted-password");
    // A wait of 125 seconds is expected as 2 and 5.
    service->setLoginMode("exhausted-125");
    startWithCamera();
    startStopButton()->click();
    ASSERT_TRUE(waitFor([] { return !openMessageBoxes().isEmpty(); }));
    EXPECT_EQ(openMessageBoxTexts(),
        QStringList{LangKeys::tr("error.login-attempts-exhausted").arg("2", "5")});
}

struct LoginWaitCase
{
    const char* name;
    int timeLeftSeconds;
    const char* minutes;
    const char* seconds;
};

class PresenterLoginWaitTest : public PresenterStreamTest, public ::testing::WithParamInterface<LoginWaitCase>
{
};

// The wait is told in plain numbers: no leading zeros, no rounding of the seconds into minutes.
TEST_P(PresenterLoginWaitTest, TheMessageBoxTellsTheServicesWaitInMinutesAndSeconds)
{
    const LoginWaitCase& testCase = GetParam();
    saveServiceLogin("alice", "exhausted-password");
    // The login mode and time left are set separately, so each row varies only the wait.
    service->setLoginMode("exhausted");
    service->setLoginTimeLeft(testCase.timeLeftSeconds);
    startWithCamera();
    startStopButton()->click();
    ASSERT_TRUE(waitFor([] { return !openMessageBoxes().isEmpty(); }));
    const QList<QMessageBox*> boxes = openMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first()->icon(), QMessageBox::Critical);
    EXPECT_EQ(boxes.first()->text(),
        LangKeys::tr("error.login-attempts-exhausted").arg(testCase.minutes, testCase.seconds));
    EXPECT_EQ(startStopButton()->text(), LangKeys::tr("button.start-stream"));
    EXPECT_EQ(badgeText(), LangKeys::tr("status.stream-off"));
}

INSTANTIATE_TEST_SUITE_P(Waits, PresenterLoginWaitTest,
    ::testing::Values(LoginWaitCase{"ThreeMinutesFive", 185, "3", "5"},
        LoginWaitCase{"UnderAMinute", 59, "0", "59"},
        LoginWaitCase{"WholeMinutes", 600, "10", "0"}),
    [](const ::testing::TestParamInfo<LoginWaitCase>& info) { return std::string(info.param.name); });

TEST_F(PresenterStreamTest, AClickDuringAPendingLoginSendsAnotherLogin)
{
    saveServiceLogin("alice", "pending-password");
    // The service never answers, so the login stays pending.
    service->setLoginMode("never");
    startWithCamera();
    startStopButton()->click();
    ASSERT_TRUE(waitFor([this] { return loginRequests() == 1; }));
    // While the login is pending, the button and badge already show a running stream, yet the
    // settings stay editable.
    EXPECT_EQ(startStopButton()->text(), LangKeys::tr("button.stop-stream"));
    EXPECT_EQ(badgeText(), LangKeys::tr("status.stream-on"));
    EXPECT_TRUE(cameras()->isEnabled()) << "nothing streams yet";
    // A second click during the pending login sends a second login rather than cancelling the
    // first.
    startStopButton()->click();
    ASSERT_TRUE(waitFor([this] { return loginRequests() == 2; }));
}

TEST_F(PresenterStreamTest, WithoutADestinationTheStartOpensTheSettings)
{
    startWithCamera();
    // With no destination, startup opens the settings, so they are closed first to see the click
    // open them again.
    settingsDialog()->reject();
    startStopButton()->click();
    EXPECT_TRUE(settingsDialog()->isVisible());
    EXPECT_EQ(loginRequests(), 0);
}

TEST_F(PresenterStreamTest, ABroadcastThatCannotConnectAtItsFirstStartIsReportedAtOnce)
{
    // Port 1 on the local host refuses the connection, so the stream never reaches Started.
    saveManualDestination("rtmp://127.0.0.1:1/live", "unreachable-key");
    startWithCamera();
    startStopButton()->click();
    ASSERT_TRUE(waitFor([] { return !openMessageBoxes().isEmpty(); }));
    const QStringList messages = openMessageBoxTexts();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(isConnectionFailureMessage(messages.first())) << messages.first().toStdString();
    // A stream that never ran is not a reconnect candidate, so the failure is shown at once and no
    // attempt is scheduled.
    EXPECT_EQ(scheduledReconnection(), nullptr);
    EXPECT_EQ(logLineCount("Reconnect"), 0);
    EXPECT_EQ(badgeText(), LangKeys::tr("status.stream-off"));
    EXPECT_TRUE(showsPicture(preview())) << "the preview goes on";
}

TEST_F(PresenterStreamTest, ABrokenBroadcastReconnectsAndIsReportedOnlyWhenTheSeriesEnds)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    const QString key = "presenter-reconnect";
    saveManualDestination(server.url(), key);
    startWithCamera();

    startStopButton()->click();
    ASSERT_TRUE(waitFor([&] { return isRecording(server, key); }, 30000)) << server.errorLog().toStdString();
    EXPECT_EQ(badgeText(), LangKeys::tr("status.stream-on"));
    EXPECT_FALSE(cameras()->isEnabled());
    EXPECT_FALSE(settingsButton()->isEnabled());
    // The camera list is disabled while streaming, so pressing it shows the stop-first message
    // instead.
    QTest::mousePress(cameras(), Qt::LeftButton);
    EXPECT_EQ(openMessageBoxTexts(), QStringList{LangKeys::tr("error.stop-stream-to-change-settings")});
    // The boxes are closed so the later checks for an empty list begin clean.
    closeMessageBoxes();

    // Killing the server during a running stream starts a reconnection without any message.
    server.kill();
    ASSERT_TRUE(waitFor([this] { return badgeText() == LangKeys::tr("status.stream-reconnection"); }));
    EXPECT_TRUE(openMessageBoxes().isEmpty());
    EXPECT_EQ(startStopButton()->text(), LangKeys::tr("button.stop-stream"));

    // The server is back before the attempt fires, so the first reconnection succeeds and clears
    // the schedule.
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    ASSERT_TRUE(fireScheduledReconnection());
    ASSERT_TRUE(waitFor([this] { return badgeText() == LangKeys::tr("status.stream-on"); }, 30000));
    EXPECT_EQ(scheduledReconnection(), nullptr);

    server.kill();
    ASSERT_TRUE(waitFor([this] { return scheduledReconnection() != nullptr; }));
    int attempts = 0;
    // The loop stops at the first message box. The limit of 20 lets an over-long series show up as
    // a wrong count instead of looping forever.
    while (openMessageBoxes().isEmpty() && attempts < reconnectionDriveLimit) {
        QTimer* fired = scheduledReconnection();
        ASSERT_NE(fired, nullptr);
        fired->start(0);
        ++attempts;
        // The attempt fails at once; either the next one is scheduled or the series has ended.
        ASSERT_TRUE(waitFor([this, fired] {
            QTimer* next = scheduledReconnection();
            // The fired timer stays active until it runs, so only a different active timer or a
            // message shows that the attempt has run.
            return (next && next != fired) || !openMessageBoxes().isEmpty();
        }));
    }
    // 13 attempts, as noted above.
    EXPECT_EQ(attempts, 13);
    const QStringList messages = openMessageBoxTexts();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(isConnectionFailureMessage(messages.first())) << messages.first().toStdString();
    EXPECT_EQ(badgeText(), LangKeys::tr("status.stream-off"));
    EXPECT_EQ(startStopButton()->text(), LangKeys::tr("button.start-stream"));
    EXPECT_TRUE(cameras()->isEnabled());
}

TEST_F(PresenterStreamTest, AFailedLoginDuringAReconnectionIsOneMoreFailedAttempt)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    const QString key = "presenter-relogin";
    saveManualDestination(server.url(), key);
    startWithCamera();
    startStopButton()->click();
    ASSERT_TRUE(waitFor([&] { return isRecording(server, key); }, 30000)) << server.errorLog().toStdString();

    // From now on the destination comes from the service, which is out of order.
    settingsDialog()->setAuthMode(0);
    settingsDialog()->setLogin("alice");
    settingsDialog()->setPassword("relogin-password");
    secrets << "relogin-password";
    settingsDialog()->accept();
    // The service now fails every login with an HTTP 500.
    service->setLoginMode("http-500");
    server.kill();
    ASSERT_TRUE(waitFor([this] { return scheduledReconnection() != nullptr; }));

    int attempts = 0;
    while (openMessageBoxes().isEmpty() && attempts < reconnectionDriveLimit) {
        QTimer* fired = scheduledReconnection();
        ASSERT_NE(fired, nullptr);
        fired->start(0);
        ++attempts;
        ASSERT_TRUE(waitFor([this, fired] {
            QTimer* next = scheduledReconnection();
            return (next && next != fired) || !openMessageBoxes().isEmpty();
        }));
        if (openMessageBoxes().isEmpty()) {
            // Between attempts, the badge keeps showing the reconnection rather than an error.
            EXPECT_EQ(badgeText(), LangKeys::tr("status.stream-reconnection"));
        }
    }
    EXPECT_EQ(attempts, 13);
    // Each of the 13 attempts made exactly one login.
    EXPECT_EQ(loginRequests(), 13);
    EXPECT_EQ(openMessageBoxTexts(), QStringList{LangKeys::tr("error.login-failed")});
    EXPECT_EQ(badgeText(), LangKeys::tr("status.stream-off"));
    EXPECT_EQ(scheduledReconnection(), nullptr);
}

TEST_F(PresenterStreamTest, AStopDuringAReconnectionLoginStartsNothingWhenTheLoginAnswers)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    const QString key = "presenter-stop-relogin";
    saveManualDestination(server.url(), key);
    startWithCamera();
    startStopButton()->click();
    ASSERT_TRUE(waitFor([&] { return isRecording(server, key); }, 30000)) << server.errorLog().toStdString();
    settingsDialog()->setAuthMode(0);
    settingsDialog()->setLogin("alice");
    settingsDialog()->setPassword("stop-relogin-password");
    secrets << "stop-relogin-password";
    settingsDialog()->accept();
    server.kill();
    ASSERT_TRUE(waitFor([this] { return scheduledReconnection() != nullptr; }));

    // The service holds the login until a second request arrives.
    service->setGather(2);
    // The log line count before firing marks the one attempt this test starts.
    const int attemptsBefore = logLineCount("Trying to start a stream");
    ASSERT_TRUE(fireScheduledReconnection());
    ASSERT_TRUE(waitFor([&] { return logLineCount("Trying to start a stream") == attemptsBefore + 1; }));
    startStopButton()->click();
    // The stop takes effect at once, before the login has answered.
    EXPECT_EQ(badgeText(), LangKeys::tr("status.stream-off"));
    const int startsBefore = logLineCount("Starting a stream");

    bool versionAnswered = false;
    // The version query is the second request that releases the held login. Either of its
    // callbacks counts as an answer.
    client->getLatestVersion([&](const QString&) { versionAnswered = true; }, [&] { versionAnswered = true; });
    ASSERT_TRUE(waitFor([&] { return versionAnswered && logLineCount("Login request finished") == 1; }));
    EXPECT_EQ(loginRequests(), 1);
    // When the released login answers after the stop, no stream is started and no message appears.
    EXPECT_EQ(logLineCount("Starting a stream"), startsBefore);
    EXPECT_EQ(badgeText(), LangKeys::tr("status.stream-off"));
    EXPECT_EQ(startStopButton()->text(), LangKeys::tr("button.start-stream"));
    EXPECT_TRUE(openMessageBoxes().isEmpty());
}

TEST_F(PresenterStreamTest, TheMinimalViewStartsAndStopsTheBroadcast)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    const QString key = "presenter-minimal";
    saveManualDestination(server.url(), key);
    startWithCamera();
    child<QPushButton>("minimizeButton")->click();
    // The minimal view's toggle signal drives the same start as the main button.
    emit minimalView()->streamStatusToggleCalled();
    ASSERT_TRUE(waitFor([&] { return isRecording(server, key); }, 30000));
    emit minimalView()->streamStatusToggleCalled();
    ASSERT_TRUE(waitFor([this] { return badgeText() == LangKeys::tr("status.stream-off"); }));
    EXPECT_TRUE(openMessageBoxes().isEmpty());
    // The final check confirms the server kept a recording under the key after the stop.
    EXPECT_TRUE(server.waitForRecording(key));
}

} // namespace
