// The real program in service mode: the login at the local HTTPS test service hands out the
// destination (a local nginx) and the broadcast runs; a refused login shows its message. The
// program trusts the service's throw-away authority through SSL_CERT_FILE, as OpenSSL-based
// tools do; certificate verification stays on.
#include "ProgramOnScreen.h"

#include "GrantingService.h"
#include "app/Config.h"
#include "app/ConfigKeys.h"
#include "tests/service/TestCertificateAuthority.h"
#include "tests/support/RtmpTestServer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace {

using ScreenReading::Badge;

constexpr const char* grantedKey = "from-service";
constexpr const char* login = "e2e-user";
constexpr const char* password = "pa&ss=w+rd";
// The service checks the login signature with this key; the program is told the same.
constexpr const char* signingKey = "000102030405060708090a0b0c0d0e0f";
constexpr int messageTimeoutMs = 15000;
// How long one Return given to a message box may take to close it before it is given again.
constexpr int answerTimeoutMs = 2000;
// A message box is far smaller than either window of the program.
constexpr int messageBoxMaxHeight = 250;

class ServiceLoginTest : public ProgramOnScreen
{
protected:
    void SetUp() override
    {
        ProgramOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(work.isValid());
        authority = std::make_unique<TestCertificateAuthority>(work.path(), "e2e-ca");
        ASSERT_TRUE(authority->isValid()) << authority->error().toStdString();
        const auto issued = authority->issue("service", "IP:127.0.0.1");
        ASSERT_FALSE(issued.certificatePath.isEmpty()) << authority->error().toStdString();
        ASSERT_TRUE(server.start()) << server.errorText().toStdString();
        service = std::make_unique<GrantingService>(work.path(), issued.certificatePath, issued.keyPath);
        service->setVersionMode("not-ok");
        service->setSigningKey(signingKey);
        QString error;
        ASSERT_TRUE(service->start(server.url(), grantedKey, &error)) << error.toStdString();
    }

    // Service mode with a saved login, the service's address and its signing key.
    void writeServiceConfig()
    {
        ASSERT_TRUE(program->writeConfig("[General]\nappVersion=1.1.0.6\nauthMode=0\n" + deviceConfig()));
        Config config(program->filePath("config.ini"), nullptr);
        config.setValue(ConfigKeys::zuvAddress, service->baseAddress());
        config.setValue(ConfigKeys::serviceSigningKey, QString(signingKey));
        config.setEncryptedValue(ConfigKeys::login, login);
        config.setEncryptedValue(ConfigKeys::password, password);
        config.sync();
    }

    // Only the throw-away authority of this test is named; no proxy stands between the
    // program and the local service.
    QProcessEnvironment serviceEnvironment() const
    {
        QProcessEnvironment environment;
        environment.insert("SSL_CERT_FILE", work.filePath("e2e-ca.crt"));
        environment.insert("SSL_CERT_DIR", "");
        environment.insert("no_proxy", "127.0.0.1,localhost");
        environment.insert("NO_PROXY", "127.0.0.1,localhost");
        return environment;
    }

    // The program's message boxes: windows of the main title's first word, small.
    int messageBoxes() const
    {
        int count = 0;
        for (const DesktopDriver::Window& window : desktop->windowsOf(program->pid()))
            count += window.title == minimalTitle && window.geometry.height() < messageBoxMaxHeight;
        return count;
    }

    // Starts the program in service mode, the service answering logins as `loginMode`, waits
    // for the test pattern and presses start; a fatal failure when a step fails.
    void startAndPressStart(const char* loginMode, DesktopDriver::Window& main)
    {
        writeServiceConfig();
        service->setLoginMode(loginMode);
        ASSERT_TRUE(startProgram(serviceEnvironment()));
        ASSERT_NO_FATAL_FAILURE(openMainWindowShowingPattern(main, liveTimeoutMs));
        ASSERT_TRUE(desktop->click(main, startStopButton(main)));
        ASSERT_TRUE(desktop->parkPointer());
    }

    // Gives each message box the keyboard and presses Return in it. On a busy machine the
    // program may take the focus change in only after the key has gone elsewhere, so the
    // caller tries again while a box is open; a stray Return does nothing in the main window.
    void answerMessageBoxesWithReturn() const
    {
        for (const DesktopDriver::Window& window : desktop->windowsOf(program->pid())) {
            if (window.title == minimalTitle && window.geometry.height() < messageBoxMaxHeight
                && desktop->focus(window))
                desktop->pressKey("Return");
        }
    }

    bool waitForMessageBox(int timeoutMs) const
    {
        QDeadlineTimer deadline(timeoutMs);
        while (messageBoxes() == 0) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(200);
        }
        return true;
    }

    QTemporaryDir work;
    std::unique_ptr<TestCertificateAuthority> authority;
    RtmpTestServer server;
    std::unique_ptr<GrantingService> service;
};

TEST_F(ServiceLoginTest, TheLoginGivesTheDestinationAndTheBroadcastRuns)
{
    DesktopDriver::Window main;
    ASSERT_NO_FATAL_FAILURE(startAndPressStart("success", main));
    ASSERT_EQ(waitForBadge(onScreen(main, mainBadge()), Badge::Green, "live", liveTimeoutMs), Badge::Green)
        << windowTitles().toStdString() << "\n" << program->logText().right(3000).toStdString();
    EXPECT_EQ(service->loginRequests(), 1);
    EXPECT_EQ(messageBoxes(), 0) << windowTitles().toStdString();

    // What the service granted is where the pictures and sound went, and it is not stored.
    const QString recording = server.recordedFlvPath(grantedKey);
    QDeadlineTimer deadline(liveTimeoutMs);
    while (QFileInfo(recording).size() < recordedBytesWanted && !deadline.hasExpired())
        QThread::msleep(100);
    ASSERT_GE(QFileInfo(recording).size(), recordedBytesWanted);
    ASSERT_TRUE(desktop->click(main, startStopButton(main)));
    ASSERT_TRUE(desktop->parkPointer());
    EXPECT_EQ(waitForBadge(onScreen(main, mainBadge()), Badge::Red, "stopped", liveTimeoutMs), Badge::Red);
    EXPECT_TRUE(server.waitForRecording(grantedKey));
    EXPECT_FALSE(program->configText().contains(grantedKey));
    EXPECT_FALSE(program->configText().contains(password));

    ASSERT_TRUE(desktop->requestClose(main));
    EXPECT_TRUE(program->waitForEnd(closeTimeoutMs));
}

TEST_F(ServiceLoginTest, ARefusedLoginShowsItsMessageAndBroadcastsNothing)
{
    DesktopDriver::Window main;
    ASSERT_NO_FATAL_FAILURE(startAndPressStart("refused", main));
    ASSERT_TRUE(waitForMessageBox(messageTimeoutMs)) << windowTitles().toStdString();
    EXPECT_EQ(waitForBadge(onScreen(main, mainBadge()), Badge::Red, "refused", messageTimeoutMs), Badge::Red);
    EXPECT_EQ(service->loginRequests(), 1);
    EXPECT_FALSE(QFileInfo::exists(server.recordedFlvPath(grantedKey)));
    EXPECT_EQ(program->countLogLines("Stream started"), 0);

    // The message box is not modal: give it the keyboard and answer it with OK, as a user would.
    QDeadlineTimer deadline(messageTimeoutMs);
    while (messageBoxes() > 0 && !deadline.hasExpired()) {
        answerMessageBoxesWithReturn();
        QDeadlineTimer answered(answerTimeoutMs);
        while (messageBoxes() > 0 && !answered.hasExpired())
            QThread::msleep(200);
    }
    EXPECT_EQ(messageBoxes(), 0) << windowTitles().toStdString();
    screenshot("answered");
    ASSERT_TRUE(desktop->requestClose(main));
    EXPECT_TRUE(program->waitForEnd(closeTimeoutMs));
}

} // namespace
