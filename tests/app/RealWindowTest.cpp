// The real program with a real window on a virtual X display: closing the window ends it.
#include "ProcessTestSupport.h"
#include "ProgramFolder.h"
#include "X11Client.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Bounds the wait for the virtual display and for the program's window to appear.
constexpr int displayStartMs = 15000;
constexpr int windowPollMs = 50;

// Xvfb on a display number of its own choosing, for the life of the object.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            return;
        server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        QDeadlineTimer deadline(displayStartMs);
        while (!deadline.hasExpired() && !server.canReadLine())
            server.waitForReadyRead(windowPollMs);
        const QByteArray number = server.readLine().trimmed();
        if (!number.isEmpty())
            name = ":" + QString::fromLatin1(number);
    }

    ~VirtualDisplay()
    {
        server.kill();
        server.waitForFinished(processWaitMs);
    }

    QString name;

private:
    QProcess server;
};

TEST(RealWindowTest, ClosingTheMainWindowEndsTheProgramAndLeavesLogAndSettingsBesideIt)
{
    VirtualDisplay display;
    if (display.name.isEmpty())
        GTEST_SKIP() << "Xvfb is not available";
    // A complete manual destination, so that the first start opens no settings dialog beside the
    // main window and the program's only window is the one closed here.
    ProgramFolder::Options options;
    options.configIni = "[General]\nappVersion=1.1.0.6\nauthMode=1\n"
                        "streamUrl=rtmp://127.0.0.1:1/live\nstreamKey=k\n";
    ProgramFolder folder(VIVI_PROGRAM_PATH, options);
    QProcessEnvironment environment;
    environment.insert("DISPLAY", display.name);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    QProcess* program = folder.start({}, environment);

    X11Client client(display.name);
    ASSERT_TRUE(client.isConnected());
    unsigned long window = 0;
    QDeadlineTimer deadline(processWaitMs);
    while (window == 0 && !deadline.hasExpired() && program->state() == QProcess::Running) {
        QThread::msleep(windowPollMs);
        window = client.findWindowOfProcess(program->processId());
    }
    ASSERT_NE(window, 0UL) << folder.logText().toStdString();

    ASSERT_TRUE(client.requestClose(window));
    ASSERT_TRUE(waitForEnd(program));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_TRUE(folder.logText().contains("\tINFO:\t\"vividarorez_it\"\n"));
    EXPECT_TRUE(readTextFile(folder.filePath("config.ini")).contains("appVersion=1.1.0.6"));
}

} // namespace
