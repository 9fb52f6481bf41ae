#pragma once

#include "DesktopDriver.h"
#include "ProgramCopy.h"
#include "ScreenReading.h"
#include "VirtualDisplay.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// The fixture of the end-to-end tests: a virtual display of the test's own, the real
// program copied into a temporary folder, and the means to look at the screen and click as
// a user does. Every screenshot is saved as a numbered PNG under the build folder's
// screenshots/<test name>/. Where the controls are follows from the windows' geometry and
// the forms' fixed layout (margins, the 200-pixel button column, the minimal view's 25-pixel
// icon buttons in its corners). Lives on the test's thread.
class ProgramOnScreen : public ::testing::Test
{
protected:
    // Titles of the two windows with "lang" = "en".
    static constexpr const char* mainTitle = "VIVidarorez 1.1.0.6";
    static constexpr const char* minimalTitle = "VIVidarorez";
    // Connecting and the first pictures, on a busy machine.
    static constexpr int liveTimeoutMs = 30000;
    // The program gives its event loop 2 s after the window closed; a little more for the
    // process to exit and be reaped on a loaded machine.
    static constexpr int closeTimeoutMs = 3000;
    // Recorded bytes that show pictures and sound arrived (about a second of the test pattern).
    static constexpr qint64 recordedBytesWanted = 20000;

    void SetUp() override;

    // The config.ini lines every test starts from: English, the synthetic camera at 640x480
    // and a low frame rate (light on a busy machine) and the synthetic microphone.
    static QString deviceConfig();

    bool startProgram(const QProcessEnvironment& extra = {});
    // The main window, or the minimal view (the largest window of that title: message boxes
    // share it), once shown; a zero id when it did not appear in time.
    DesktopDriver::Window waitForMainWindow();
    DesktopDriver::Window waitForMinimalView();
    // Waits for the main window, parks the pointer and waits until the preview shows the
    // colour bars; records a fatal failure (see ASSERT_NO_FATAL_FAILURE) when a step fails.
    void openMainWindowShowingPattern(DesktopDriver::Window& main, int patternTimeoutMs);

    // Takes a screenshot, saves it as "<nn>-<step>.png" and returns it.
    QImage screenshot(const QString& step);
    // Takes screenshots until the badge shows `wanted` (bounded); saves the last one.
    ScreenReading::Badge waitForBadge(const QRect& badgeArea, ScreenReading::Badge wanted,
                                      const QString& step, int timeoutMs);
    // Takes screenshots until the preview shows the colour bars (bounded); saves the last one.
    bool waitForTestPattern(const QRect& preview, const QString& step, int timeoutMs);
    // Waits (bounded) until config.ini holds the line.
    bool waitForConfigLine(const QString& line, int timeoutMs) const;
    // Every title of the program's windows, for failure messages.
    QString windowTitles() const;
    QString screenshotFolder() const { return shotFolder; }

    // Places in the main window (window coordinates).
    static QRect mainPreview(const DesktopDriver::Window& window);
    static QRect mainBadge();
    static QPoint startStopButton(const DesktopDriver::Window& window);
    static QPoint minimalViewButton(const DesktopDriver::Window& window);
    static QPoint mainMuteButton(const DesktopDriver::Window& window);
    // Places in the minimal view (window coordinates).
    static QRect minimalBadge();
    static QPoint minimalStartStopButton(const DesktopDriver::Window& window);
    static QPoint minimalMuteButton(const DesktopDriver::Window& window);
    static QPoint minimalBackButton(const DesktopDriver::Window& window);
    static QPoint minimalExitButton(const DesktopDriver::Window& window);
    static QRect around(QPoint centre, int halfSize);

    // A rectangle given in window coordinates, on the screen.
    static QRect onScreen(const DesktopDriver::Window& window, const QRect& area);

    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<DesktopDriver> desktop;
    std::unique_ptr<ProgramCopy> program;

private:
    QString shotFolder;
    int shotNumber = 0;
};
