// The real program driven as a user drives it, on a virtual display, broadcasting the test
// camera and test microphone to a local nginx: preview, start, a server that goes away and
// comes back, the minimal view, mute, closing and starting again.
#include "ProgramOnScreen.h"

#include "tests/support/MediaProbe.h"
#include "tests/support/RtmpTestServer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

using ScreenReading::Badge;

constexpr const char* streamKey = "e2e";
// Bounds of the waits a user would sit through.
constexpr int patternTimeoutMs = 20000;
// A broken connection shows within a few seconds: the next write fails.
constexpr int breakTimeoutMs = 15000;
// The reconnection schedule tries three times at 2 s, then every 10 s.
constexpr int reconnectTimeoutMs = 40000;
constexpr int configTimeoutMs = 5000;
// Share of a mute button's pixels that change when its picture changes.
constexpr double iconChanged = 0.05;
constexpr int iconHalfSize = 7;

bool waitForFileSize(const QString& path, qint64 bytes, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (QFileInfo(path).size() < bytes) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The codec of every stream in a recording, "h264" and "aac" for a complete broadcast.
QStringList codecsOf(const QString& path)
{
    MediaProbe probe;
    QStringList codecs;
    for (const MediaProbe::Stream& stream : probe.streams(path))
        codecs << stream.codecName;
    codecs.sort();
    return codecs;
}

class UserJourneyTest : public ProgramOnScreen
{
protected:
    // Starts the server and the program with a manual destination at that server; a fatal
    // failure when either does not start.
    void startWithManualDestination(RtmpTestServer& server)
    {
        ASSERT_TRUE(server.start()) << server.errorText().toStdString();
        ASSERT_TRUE(program->writeConfig(manualConfig(server)));
        ASSERT_TRUE(startProgram());
    }

    QString manualConfig(const RtmpTestServer& server) const
    {
        return "[General]\nappVersion=1.1.0.6\nauthMode=1\n" + deviceConfig()
               + "streamUrl=" + server.url() + "\nstreamKey=" + streamKey + "\nmainWindowPosition=@Point(40 30)\n";
    }
};

TEST_F(UserJourneyTest, BroadcastSurvivesAServerRestartAndTheProgramReopensAsItWasLeft)
{
    RtmpTestServer server;
    ASSERT_NO_FATAL_FAILURE(startWithManualDestination(server));

    // The saved camera shows its test pattern as soon as the window is up.
    DesktopDriver::Window main;
    ASSERT_NO_FATAL_FAILURE(openMainWindowShowingPattern(main, patternTimeoutMs));
    EXPECT_EQ(main.geometry.topLeft(), QPoint(40, 30));
    const QImage before = screenshot("preview-later");
    QThread::msleep(500);
    EXPECT_GT(ScreenReading::differenceIn(before, screenshot("preview-moving"), onScreen(main, mainPreview(main))), 0.0)
        << "the preview does not move";

    // Start: the badge turns green and nginx records.
    ASSERT_TRUE(desktop->click(main, startStopButton(main)));
    ASSERT_TRUE(desktop->parkPointer());
    ASSERT_EQ(waitForBadge(onScreen(main, mainBadge()), Badge::Green, "live", liveTimeoutMs), Badge::Green)
        << windowTitles().toStdString() << "\n" << program->logText().right(3000).toStdString();
    const QString recording = server.recordedFlvPath(streamKey);
    ASSERT_TRUE(waitForFileSize(recording, recordedBytesWanted, liveTimeoutMs));

    // The server goes away: the badge turns orange; what was recorded so far is complete.
    server.stop();
    ASSERT_EQ(waitForBadge(onScreen(main, mainBadge()), Badge::Orange, "reconnecting", breakTimeoutMs), Badge::Orange)
        << windowTitles().toStdString();
    const QString firstPart = program->filePath("first-part.flv");
    ASSERT_TRUE(QFile::copy(recording, firstPart));
    EXPECT_EQ(codecsOf(firstPart), QStringList({"aac", "h264"}));

    // The server is back: the program reconnects by itself, green again, recording again.
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    ASSERT_EQ(waitForBadge(onScreen(main, mainBadge()), Badge::Green, "live-again", reconnectTimeoutMs), Badge::Green)
        << windowTitles().toStdString() << "\n" << program->logText().right(3000).toStdString();
    EXPECT_GE(program->countLogLines("[MainWindowPresenter] Reconnect"), 1);
    ASSERT_TRUE(waitForFileSize(recording, recordedBytesWanted, liveTimeoutMs));

    // The minimal view: the same picture and badge; mute there.
    ASSERT_TRUE(desktop->click(main, minimalViewButton(main)));
    DesktopDriver::Window minimal = waitForMinimalView();
    ASSERT_NE(minimal.id, 0UL) << windowTitles().toStdString();
    ASSERT_TRUE(desktop->waitForWindowGone(program->pid(), mainTitle, configTimeoutMs));
    ASSERT_TRUE(desktop->parkPointer());
    EXPECT_EQ(waitForBadge(onScreen(minimal, minimalBadge()), Badge::Green, "minimal-view", liveTimeoutMs), Badge::Green);
    EXPECT_TRUE(waitForTestPattern(onScreen(minimal, QRect(QPoint(0, 0), minimal.geometry.size())),
                                   "minimal-view-preview", patternTimeoutMs));
    const QRect minimalMute = onScreen(minimal, around(minimalMuteButton(minimal), iconHalfSize));
    const QImage unmutedMinimal = screenshot("minimal-unmuted");
    ASSERT_TRUE(desktop->click(minimal, minimalMuteButton(minimal)));
    ASSERT_TRUE(desktop->parkPointer());
    EXPECT_TRUE(waitForConfigLine("mute=true", configTimeoutMs));
    QThread::msleep(300);
    EXPECT_GT(ScreenReading::differenceIn(unmutedMinimal, screenshot("minimal-muted"), minimalMute), iconChanged)
        << "the minimal view's mute button shows no change";

    // Back to the main window, which shows the mute too; unmute there.
    ASSERT_TRUE(desktop->click(minimal, minimalBackButton(minimal)));
    main = waitForMainWindow();
    ASSERT_NE(main.id, 0UL) << windowTitles().toStdString();
    ASSERT_TRUE(desktop->parkPointer());
    QThread::msleep(300);
    const QRect mainMute = onScreen(main, around(mainMuteButton(main), iconHalfSize));
    const QImage mutedMain = screenshot("main-muted");
    EXPECT_EQ(ScreenReading::badgeIn(mutedMain, onScreen(main, mainBadge())), Badge::Green);
    EXPECT_GT(ScreenReading::differenceIn(before, mutedMain, mainMute), iconChanged)
        << "the main window does not show the mute";
    ASSERT_TRUE(desktop->click(main, mainMuteButton(main)));
    ASSERT_TRUE(desktop->parkPointer());
    EXPECT_TRUE(waitForConfigLine("mute=false", configTimeoutMs));
    QThread::msleep(300);
    EXPECT_LT(ScreenReading::differenceIn(before, screenshot("main-unmuted"), mainMute), iconChanged)
        << "the unmuted button does not look as before";

    // Closing the window during the broadcast ends the program promptly; the recording is whole.
    const QRect geometryBeforeClose = main.geometry;
    ASSERT_TRUE(desktop->requestClose(main));
    QElapsedTimer closing;
    closing.start();
    ASSERT_TRUE(program->waitForEnd(closeTimeoutMs)) << "still running after " << closeTimeoutMs << " ms";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    screenshot("closed");
    ASSERT_TRUE(server.waitForRecording(streamKey));
    EXPECT_EQ(codecsOf(recording), QStringList({"aac", "h264"}));
    EXPECT_TRUE(program->configText().contains("isClosedFromMainWindow=true"));

    // Started again, it opens the main window where it was, with the same camera, size and
    // microphone, and shows the pattern at once.
    ASSERT_TRUE(startProgram());
    main = waitForMainWindow();
    ASSERT_NE(main.id, 0UL) << program->logText().right(3000).toStdString();
    EXPECT_EQ(main.geometry, geometryBeforeClose);
    ASSERT_TRUE(desktop->parkPointer());
    EXPECT_TRUE(waitForTestPattern(onScreen(main, mainPreview(main)), "reopened", patternTimeoutMs));
    EXPECT_EQ(program->countLogLines("Start capture synthetic:camera QSize(640, 480) 10"), 2);
    const QString config = program->configText();
    EXPECT_TRUE(config.contains("videoDeviceId=synthetic:camera"));
    EXPECT_TRUE(config.contains("audioDeviceId=Tone Microphone"));
    EXPECT_EQ(ScreenReading::badgeIn(screenshot("reopened-idle"), onScreen(main, mainBadge())), Badge::None)
        << "a badge before any broadcast was started";
    ASSERT_TRUE(desktop->requestClose(main));
    EXPECT_TRUE(program->waitForEnd(closeTimeoutMs));
}

TEST_F(UserJourneyTest, ClosedFromTheMinimalViewItReopensThere)
{
    RtmpTestServer server;
    ASSERT_NO_FATAL_FAILURE(startWithManualDestination(server));
    DesktopDriver::Window main = waitForMainWindow();
    ASSERT_NE(main.id, 0UL) << program->logText().toStdString();
    ASSERT_TRUE(desktop->click(main, minimalViewButton(main)));
    DesktopDriver::Window minimal = waitForMinimalView();
    ASSERT_NE(minimal.id, 0UL) << windowTitles().toStdString();
    ASSERT_TRUE(desktop->parkPointer());
    const QRect minimalPreview(QPoint(0, 0), minimal.geometry.size());
    ASSERT_TRUE(waitForTestPattern(onScreen(minimal, minimalPreview), "minimal-view", patternTimeoutMs));

    // Exit asks first; its default answer (Return) is to exit.
    ASSERT_TRUE(desktop->click(minimal, minimalExitButton(minimal)));
    QThread::msleep(500);
    screenshot("exit-prompt");
    ASSERT_TRUE(desktop->pressKey("Return"));
    ASSERT_TRUE(program->waitForEnd(closeTimeoutMs)) << windowTitles().toStdString();
    EXPECT_TRUE(program->configText().contains("isClosedFromMainWindow=false"));

    ASSERT_TRUE(startProgram());
    minimal = waitForMinimalView();
    ASSERT_NE(minimal.id, 0UL) << windowTitles().toStdString();
    ASSERT_TRUE(desktop->parkPointer());
    EXPECT_TRUE(waitForTestPattern(onScreen(minimal, minimalPreview), "reopened-minimal", patternTimeoutMs));
    EXPECT_TRUE(desktop->waitForWindowGone(program->pid(), mainTitle, configTimeoutMs)) << windowTitles().toStdString();
    ASSERT_TRUE(desktop->click(minimal, minimalBackButton(minimal)));
    main = waitForMainWindow();
    EXPECT_NE(main.id, 0UL) << windowTitles().toStdString();
    screenshot("back-to-main");
    ASSERT_TRUE(desktop->requestClose(main));
    EXPECT_TRUE(program->waitForEnd(closeTimeoutMs));
}

} // namespace
