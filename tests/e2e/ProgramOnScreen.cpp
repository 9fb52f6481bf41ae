/*
 * Implements the end-to-end fixture. SetUp gives each test a fresh screenshot folder, a virtual
 * display, a desktop driver and a copied program, and skips the test when Xvfb or xdotool is
 * missing. The waits poll the program's windows, the screen or config.ini every 200 ms until a
 * deadline, and the screen waits save their last grab as a numbered screenshot. Control positions
 * come from a window's size and the fixed layout numbers, in window coordinates. onScreen moves an
 * area into screen coordinates for reading grabs, while clicks take window coordinates directly.
 */
#include "ProgramOnScreen.h"

#include "ScreenGrab.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace {

// Bounds the program's start up to its first window (copying, loading, device lists).
constexpr int windowTimeoutMs = 20000;
constexpr int pollMs = 200;

// The main window's form: 11-pixel margins, a control row of this height under the preview,
// a 200-pixel button column at the right with three buttons of this height at the bottom,
// the camera and microphone columns sharing the rest with 20 pixels between the columns.
constexpr int margin = 11;
constexpr int controlRowHeight = 123;
constexpr int buttonColumnWidth = 200;
constexpr int buttonHeight = 30;
constexpr int columnSpacing = 20;
constexpr int muteButtonSize = 16;
// The minimal view: 25-pixel icon buttons, 10 pixels from the window's edges and apart.
constexpr int iconButtonSize = 25;
constexpr int iconEdge = 10;
// The minimal view's exit button: 12 pixels, 6 below the top edge, 10 from the right one.
constexpr int exitButtonSize = 12;
constexpr int exitButtonTop = 6;
// The part of a badge that its text leaves in the badge colour.
const QRect badgeInPreview(1, 1, 26, 20);

QString builtProgramDir()
{
    // VIVI_E2E_PROGRAM_DIR, when set and non-empty, replaces the build folder as the source of the
    // program copy.
    const QByteArray overridden = qgetenv("VIVI_E2E_PROGRAM_DIR");
    return overridden.isEmpty() ? QString(VIVI_APP_DIR) : QString::fromLocal8Bit(overridden);
}

} // namespace

void ProgramOnScreen::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    shotFolder = QString(VIVI_E2E_SCREENSHOT_DIR) + "/" + info->test_suite_name() + "." + info->name();
    // Old screenshots of the same test are removed so one run's numbered files never mix with an
    // earlier run's.
    QDir(shotFolder).removeRecursively();
    QDir().mkpath(shotFolder);

    display = std::make_unique<VirtualDisplay>();
    // A display with no name means Xvfb could not be started; the test is skipped rather than
    // failed.
    if (display->name().isEmpty())
        GTEST_SKIP() << "Xvfb is not available";
    desktop = std::make_unique<DesktopDriver>(display->name());
    if (!desktop->isUsable())
        GTEST_SKIP() << "xdotool is not available";
    program = std::make_unique<ProgramCopy>(builtProgramDir());
    ASSERT_TRUE(program->isValid()) << "could not copy the program from " << builtProgramDir().toStdString();
}

QString ProgramOnScreen::deviceConfig()
{
    return "lang=en\n"
           "testDevices=true\n"
           "videoDeviceId=synthetic:camera\n"
           "resolution=@Size(640 480)\n"
           "fps=10\n"
           "audioDeviceId=Tone Microphone\n";
}

bool ProgramOnScreen::startProgram(const QProcessEnvironment& extra)
{
    return program->start(display->name(), extra);
}

DesktopDriver::Window ProgramOnScreen::waitForMainWindow()
{
    return desktop->waitForWindow(program->pid(), mainTitle, windowTimeoutMs);
}

DesktopDriver::Window ProgramOnScreen::waitForMinimalView()
{
    QDeadlineTimer deadline(windowTimeoutMs);
    do {
        DesktopDriver::Window largest;
        for (const DesktopDriver::Window& window : desktop->windowsOf(program->pid())) {
            const int area = window.geometry.width() * window.geometry.height();
            // Only a strictly larger area wins, so of two equal windows the first listed is kept;
            // the default Window has area 0 and loses to any real one.
            if (window.title == minimalTitle && area > largest.geometry.width() * largest.geometry.height())
                largest = window;
        }
        // The minimal view opens at the size of the main window's preview, far above a
        // message box's.
        if (largest.geometry.height() >= 200)
            return largest;
        QThread::msleep(pollMs);
    } while (!deadline.hasExpired());
    return DesktopDriver::Window();
}

void ProgramOnScreen::openMainWindowShowingPattern(DesktopDriver::Window& main, int patternTimeoutMs)
{
    main = waitForMainWindow();
    // On failure the message carries the program's log.
    ASSERT_NE(main.id, 0UL) << program->logText().toStdString();
    // The pointer is parked before any grab so hover effects do not alter the preview being read.
    ASSERT_TRUE(desktop->parkPointer());
    ASSERT_TRUE(waitForTestPattern(onScreen(main, mainPreview(main)), "preview", patternTimeoutMs))
        << "no test pattern; see " << screenshotFolder().toStdString();
}

QImage ProgramOnScreen::screenshot(const QString& step)
{
    const QImage image = ScreenGrab::screen(display->name());
    // Two-digit numbers counting from 01: the third shot, of step "preview", is 03-preview.png.
    const QString name = QString("%1-%2.png").arg(++shotNumber, 2, 10, QChar('0')).arg(step);
    image.save(shotFolder + "/" + name);
    return image;
}

ScreenReading::Badge ProgramOnScreen::waitForBadge(const QRect& badgeArea, ScreenReading::Badge wanted,
                                                   const QString& step, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    ScreenReading::Badge seen = ScreenReading::Badge::None;
    while (true) {
        // At least one grab is judged even when the deadline has already passed.
        const QImage image = ScreenGrab::screen(display->name());
        seen = ScreenReading::badgeIn(image, badgeArea);
        if (seen == wanted || deadline.hasExpired())
            break;
        QThread::msleep(pollMs);
    }
    // A fresh grab is saved after the loop, so the saved picture may differ from the judged one
    // that gave seen.
    screenshot(step);
    return seen;
}

bool ProgramOnScreen::waitForTestPattern(const QRect& preview, const QString& step, int timeoutMs)
{
    // Five of the six bars: the scrolling pattern may push one out at the preview's edge.
    constexpr int barsWanted = 5;
    QDeadlineTimer deadline(timeoutMs);
    bool shown = false;
    while (!shown && !deadline.hasExpired()) {
        shown = ScreenReading::colourBarsIn(ScreenGrab::screen(display->name()), preview) >= barsWanted;
        if (!shown)
            QThread::msleep(pollMs);
    }
    const QImage last = screenshot(step);
    // The saved screenshot is checked again, so true means the file itself shows at least five
    // bars.
    return shown && ScreenReading::colourBarsIn(last, preview) >= barsWanted;
}

bool ProgramOnScreen::waitForConfigLine(const QString& line, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // A whole line must match: "fps=10" does not match a line "fps=100".
    while (!program->configText().split('\n').contains(line)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(pollMs);
    }
    return true;
}

QString ProgramOnScreen::windowTitles() const
{
    QStringList titles;
    for (const DesktopDriver::Window& window : desktop->windowsOf(program->pid()))
        titles << QString("\"%1\" %2x%3").arg(window.title).arg(window.geometry.width()).arg(window.geometry.height());
    return titles.join(", ");
}

QRect ProgramOnScreen::mainPreview(const DesktopDriver::Window& window)
{
    const QSize size = window.geometry.size();
    // For an 800x600 window: QRect(11, 11, 778, 466), as 800 - 22 = 778 and 600 - 11 - 123 = 466.
    return QRect(margin, margin, size.width() - 2 * margin, size.height() - margin - controlRowHeight);
}

QRect ProgramOnScreen::mainBadge()
{
    // The preview begins at the margin, so the main badge is (12, 12, 26, 20).
    return badgeInPreview.translated(margin, margin);
}

QPoint ProgramOnScreen::startStopButton(const DesktopDriver::Window& window)
{
    const QSize size = window.geometry.size();
    // Centre of the button column; for 800x600 the point is (689, 511), as 800 - 11 - 100 = 689
    // and 600 - 11 - 75 - 3 = 511.
    return QPoint(size.width() - margin - buttonColumnWidth / 2, size.height() - margin - buttonHeight * 5 / 2 - 3);
}

QPoint ProgramOnScreen::minimalViewButton(const DesktopDriver::Window& window)
{
    const QSize size = window.geometry.size();
    // Same column as the start button, lower down: (689, 571) for 800x600, as 600 - 11 - 15 - 3 =
    // 571.
    return QPoint(size.width() - margin - buttonColumnWidth / 2, size.height() - margin - buttonHeight / 2 - 3);
}

QPoint ProgramOnScreen::mainMuteButton(const DesktopDriver::Window& window)
{
    const QSize size = window.geometry.size();
    // Width of one of the two device columns: for width 800, (800 - 22 - 200 - 40) / 2 = 269, so
    // the button's centre is at x = 11 + 269 + 20 + 8 = 308, and y = 580 for height 600.
    const int columnWidth = (size.width() - 2 * margin - buttonColumnWidth - 2 * columnSpacing) / 2;
    return QPoint(margin + columnWidth + columnSpacing + muteButtonSize / 2, size.height() - 20);
}

QRect ProgramOnScreen::minimalBadge()
{
    // Unshifted: in the minimal view the badge is counted from the window's own corner.
    return badgeInPreview;
}

QPoint ProgramOnScreen::minimalStartStopButton(const DesktopDriver::Window& window)
{
    // Bottom-left corner; 25 / 2 is 12 in integer division, so the centre is (22, height - 22).
    return QPoint(iconEdge + iconButtonSize / 2, window.geometry.height() - iconEdge - iconButtonSize / 2);
}

QPoint ProgramOnScreen::minimalMuteButton(const DesktopDriver::Window& window)
{
    // The next icon to the right: 10 + 25 + 10 + 12 = 57.
    return QPoint(2 * iconEdge + iconButtonSize + iconButtonSize / 2,
                  window.geometry.height() - iconEdge - iconButtonSize / 2);
}

QPoint ProgramOnScreen::minimalBackButton(const DesktopDriver::Window& window)
{
    // Bottom-right corner: (width - 22, height - 22).
    return QPoint(window.geometry.width() - iconEdge - iconButtonSize / 2,
                  window.geometry.height() - iconEdge - iconButtonSize / 2);
}

QPoint ProgramOnScreen::minimalExitButton(const DesktopDriver::Window& window)
{
    // (width - 16, 12): 10 from the right edge plus half of 12, and 6 below the top plus 6.
    return QPoint(window.geometry.width() - iconEdge - exitButtonSize / 2, exitButtonTop + exitButtonSize / 2);
}

QRect ProgramOnScreen::around(QPoint centre, int halfSize)
{
    // An odd-sized square with the centre pixel in the middle: halfSize 3 gives a 7x7 square
    // starting at centre - 3.
    return QRect(centre.x() - halfSize, centre.y() - halfSize, 2 * halfSize + 1, 2 * halfSize + 1);
}

QRect ProgramOnScreen::onScreen(const DesktopDriver::Window& window, const QRect& area)
{
    // Adds the window's top-left corner: area (11, 11) of a window at (100, 50) is at (111, 61) on
    // the screen.
    return area.translated(window.geometry.topLeft());
}
