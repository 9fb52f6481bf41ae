/*
 * Tests the small frameless, always-on-top player window. The tests cover its flags and minimum
 * size, where its buttons sit over the picture, its hit test and resize cursors, dragging it by
 * the picture, the exit prompt, icons that follow stream, mute and hover state, and the signals
 * its controls emit. The fixture shows it at (100, 50) sized 300×200, the same rectangle as the
 * hit-test table, so screen points carry over. Children are found by object name. The exit prompt
 * is modal and blocks inside the click, so a polling timer started beforehand answers it from
 * within the prompt's own event loop.
 */
#include "ui/CloseMinimalViewButton.h"
#include "ui/HoverableButton.h"
#include "ui/MinimumWindowPresenter.h"
#include "ui/MuteButton.h"
#include "ui/StreamStatusLabel.h"
#include "ui/VideoLabel.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QHoverEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// How long a test waits for the exit prompt to appear before it gives up and closes it.
constexpr int promptWaitMilliseconds = 5000;
// Checked every 10 ms, so about 500 polls run before the 5000 ms bound is reached.
constexpr int promptPollMilliseconds = 10;

// Builds the exact style sheet a button is expected to carry, with the icon taken from an icons
// folder beside the executable. The comparison is by string, so spacing and punctuation must match
// exactly.
QString iconStyleSheetFor(const char* fileName)
{
    return QStringLiteral("QPushButton { qproperty-icon: url(") + QCoreApplication::applicationDirPath()
        + QStringLiteral("/icons/") + QString::fromLatin1(fileName)
        + QStringLiteral("); border: none; background-color: rgba(0, 0, 0, 0); }");
}

void sendHover(QWidget& widget, QEvent::Type type)
{
    // Sent straight to the widget, so its hover handling runs without the real pointer moving.
    QHoverEvent hover(type, QPointF(1, 1), QPointF(-1, -1));
    QCoreApplication::sendEvent(&widget, &hover);
}

// Sends a mouse event to the widget under a screen position, as the window system would.
void sendMouseAt(QWidget& target, QEvent::Type type, const QPoint& globalPosition, Qt::MouseButton button, Qt::MouseButtons heldAfter)
{
    // The local position is derived from the global one, so both agree as they would in a real
    // event.
    QMouseEvent event(type, target.mapFromGlobal(globalPosition), globalPosition, button, heldAfter, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

// Answers the exit prompt as soon as it is shown. If it never shows, or the answer does not
// close it, the box is closed after a bound so that the test cannot hang.
void answerExitPrompt(const std::function<void(QMessageBox&)>& answer)
{
    // Both timers live on the heap because the lambda runs long after this function returns. Each
    // is freed inside the lambda once polling ends.
    auto* poll = new QTimer();
    auto* elapsed = new QElapsedTimer();
    elapsed->start();
    QObject::connect(poll, &QTimer::timeout, [poll, elapsed, answer] {
        // While the prompt's exec loop runs, it is the active modal widget. qobject_cast gives
        // null for any other modal widget or none.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        const bool timedOut = elapsed->elapsed() > promptWaitMilliseconds;
        // Keeps polling while nothing has appeared and time remains.
        if (box == nullptr && !timedOut)
            return;
        poll->stop();
        // Deleted later rather than at once, because the timer is still delivering this timeout.
        poll->deleteLater();
        delete elapsed;
        // Past the bound with no box, polling stops and there is nothing to close.
        if (box == nullptr)
            return;
        if (timedOut) {
            ADD_FAILURE() << "the exit prompt was not answered in time";
            // done() ends the prompt's exec loop, which lets the blocked click return and the test
            // go on.
            box->done(QMessageBox::Cancel);
            return;
        }
        answer(*box);
        // A box still open here would leave exec running and hang the test, so it is closed after
        // recording the failure.
        if (box->isVisible()) {
            ADD_FAILURE() << "the exit prompt stayed open after the answer";
            box->done(QMessageBox::Cancel);
        }
    });
    poll->start(promptPollMilliseconds);
}

// Returns the first button whose text matches exactly, or null when none does.
QAbstractButton* buttonWithText(QMessageBox& box, const char* text)
{
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == QString::fromLatin1(text))
            return button;
    }
    return nullptr;
}

class MinimumWindowPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.setGeometry(100, 50, 300, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Lets pending layout and resize events run so the children have their final places before
        // any test measures them.
        QCoreApplication::processEvents();
    }

    // Uses EXPECT rather than ASSERT because a gtest ASSERT can only be used in a function that
    // returns void.
    template <typename T>
    T* child(const char* name)
    {
        T* found = view.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The geometry of a child in window coordinates.
    QRect placeOf(const QWidget* widget)
    {
        // mapTo gives the offset from the window even through nested parents, unlike pos(), which
        // is relative to the direct parent only.
        return QRect(widget->mapTo(&view, QPoint(0, 0)), widget->size());
    }

    MinimumWindowPresenter view;
};

}

TEST_F(MinimumWindowPresenterTest, IsAFramelessWindowOnTopThatStaysAtLeast80Square)
{
    const Qt::WindowFlags flags = view.windowFlags();
    EXPECT_TRUE(flags & Qt::Window);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_EQ(view.minimumSize(), QSize(80, 80));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("title.zuv-streamer"));
    EXPECT_EQ(view.objectName(), QStringLiteral("MinimumWindowClass"));

    // The request is clamped to the 80×80 minimum.
    view.resize(10, 10);
    EXPECT_EQ(view.size(), QSize(80, 80));
}

TEST_F(MinimumWindowPresenterTest, LaysTheButtonsOverTheCornersOfThePicture)
{
    // The bottom row starts at y 165 = 200 − 10 − 25, a 10-pixel margin below 25-pixel buttons.
    // The mute button is at 45 = 10 + 25 + 10. The close-view button is at 265 = 300 − 10 − 25.
    // The 12-pixel exit button is at 278 = 300 − 10 − 12, near the top.
    EXPECT_EQ(placeOf(child<VideoLabel>("videoLabel")), QRect(0, 0, 300, 200));
    EXPECT_EQ(placeOf(child<HoverableButton>("startStopButton")), QRect(10, 165, 25, 25));
    EXPECT_EQ(placeOf(child<MuteButton>("muteButton")), QRect(45, 165, 25, 25));
    EXPECT_EQ(placeOf(child<CloseMinimalViewButton>("closeViewButton")), QRect(265, 165, 25, 25));
    EXPECT_EQ(placeOf(child<HoverableButton>("exitButton")), QRect(278, 6, 12, 12));
    EXPECT_EQ(child<HoverableButton>("exitButton")->iconSize(), QSize(12, 12));
    EXPECT_EQ(child<HoverableButton>("startStopButton")->iconSize(), QSize(25, 25));
    EXPECT_EQ(child<MuteButton>("muteButton")->iconSize(), QSize(25, 25));
}

TEST_F(MinimumWindowPresenterTest, AnswersTheHitTestForCornersEdgesAndTheMaximizedWindow)
{
    // hitTest takes screen points; with the window at (100, 50), point (399, 249) is its
    // bottom-right pixel.
    EXPECT_EQ(view.hitTest(QPoint(399, 249)), FramelessHit::BottomRight);
    EXPECT_EQ(view.hitTest(QPoint(392, 242)), FramelessHit::BottomRight);
    EXPECT_EQ(view.hitTest(QPoint(100, 50)), FramelessHit::TopLeft);
    EXPECT_EQ(view.hitTest(QPoint(103, 150)), FramelessHit::Left);
    EXPECT_EQ(view.hitTest(QPoint(250, 53)), FramelessHit::Top);
    // The picture and its overlay cover the whole surface, so the middle is left to them.
    EXPECT_EQ(view.hitTest(QPoint(250, 150)), FramelessHit::Nowhere);

    // A fixed height makes the height unresizable, so the corner keeps only its right edge and the
    // top band gives Nowhere, as in the fixed-height rows of the table.
    view.setFixedHeight(200);
    EXPECT_EQ(view.hitTest(QPoint(399, 249)), FramelessHit::Right);
    EXPECT_EQ(view.hitTest(QPoint(250, 53)), FramelessHit::Nowhere);

    // Lifts the fixed height again so that maximizing can change the window's size.
    view.setMinimumSize(80, 80);
    view.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    view.showMaximized();
    QCoreApplication::processEvents();
    // Once maximized, even the exact corners give Nowhere.
    EXPECT_EQ(view.hitTest(view.frameGeometry().bottomRight()), FramelessHit::Nowhere);
    EXPECT_EQ(view.hitTest(view.frameGeometry().topLeft()), FramelessHit::Nowhere);
}

TEST_F(MinimumWindowPresenterTest, ShowsAResizeCursorOverTheBands)
{
    struct CursorCase {
        QPoint pointer;
        Qt::CursorShape shape;
    };
    // Bottom-right uses the falling diagonal and bottom-left the rising one; the middle keeps the
    // plain arrow.
    const CursorCase cases[] = {
        {{399, 249}, Qt::SizeFDiagCursor},
        {{100, 249}, Qt::SizeBDiagCursor},
        {{103, 150}, Qt::SizeHorCursor},
        {{250, 50}, Qt::SizeVerCursor},
        {{250, 150}, Qt::ArrowCursor},
    };
    for (const CursorCase& testCase : cases) {
        const QPoint local = testCase.pointer - view.geometry().topLeft();
        QMouseEvent hover(QEvent::MouseMove, local, testCase.pointer, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // Sent to the window handle rather than to a child widget, so the move enters through the
        // window as a platform event would.
        QCoreApplication::sendEvent(view.windowHandle(), &hover);
        EXPECT_EQ(view.cursor().shape(), testCase.shape) << testCase.pointer.x() << "," << testCase.pointer.y();
    }
}

TEST_F(MinimumWindowPresenterTest, DraggingThePictureMovesTheWindowByThePointersMovement)
{
    auto* overlay = child<QWidget>("overlay");
    const QPoint startPosition = view.pos();
    const QPoint pressAt = view.mapToGlobal(QPoint(150, 100));

    // Puts the real cursor at the press point, so any code reading QCursor::pos sees the same
    // position as the event.
    QCursor::setPos(pressAt);
    sendMouseAt(*overlay, QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton);
    sendMouseAt(*overlay, QEvent::MouseMove, pressAt + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    // The window follows the total offset from the press, not each step. After moving to +(30, 20)
    // and then to −(15, −45) from the press, it sits at start + (−15, 45), not at the sum of both
    // moves.
    EXPECT_EQ(view.pos(), startPosition + QPoint(30, 20));
    sendMouseAt(*overlay, QEvent::MouseMove, pressAt + QPoint(-15, 45), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view.pos(), startPosition + QPoint(-15, 45));

    sendMouseAt(*overlay, QEvent::MouseButtonRelease, pressAt + QPoint(-15, 45), Qt::LeftButton, Qt::NoButton);
    // This move still says the left button is held, yet the window stays put, so the release, not
    // the buttons listed in a move, ends the drag.
    sendMouseAt(*overlay, QEvent::MouseMove, pressAt + QPoint(60, 60), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view.pos(), startPosition + QPoint(-15, 45));
}

TEST_F(MinimumWindowPresenterTest, ARightButtonPressDoesNotDragTheWindow)
{
    auto* overlay = child<QWidget>("overlay");
    const QPoint startPosition = view.pos();
    const QPoint pressAt = view.mapToGlobal(QPoint(150, 100));

    QCursor::setPos(pressAt);
    sendMouseAt(*overlay, QEvent::MouseButtonPress, pressAt, Qt::RightButton, Qt::RightButton);
    sendMouseAt(*overlay, QEvent::MouseMove, pressAt + QPoint(30, 20), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(view.pos(), startPosition);
}

TEST_F(MinimumWindowPresenterTest, TheExitChoiceOfThePromptEmitsExitCalledOnce)
{
    QSignalSpy exitCalled(&view, &MinimumWindowPresenter::exitCalled);
    QString promptText;
    // Must be armed before the click, because the click blocks inside the prompt until it is
    // answered. The text is captured here so it can be checked after the click returns.
    answerExitPrompt([&promptText](QMessageBox& box) {
        promptText = box.text();
        QAbstractButton* exitChoice = buttonWithText(box, "button.exit");
        // A failing ASSERT only returns from this lambda and leaves the box open; the poller then
        // closes it and reports that failure as well.
        ASSERT_NE(exitChoice, nullptr);
        exitChoice->click();
    });
    child<HoverableButton>("exitButton")->click();
    EXPECT_EQ(promptText, QStringLiteral("prompt.exit"));
    EXPECT_EQ(exitCalled.count(), 1);
}

TEST_F(MinimumWindowPresenterTest, TheOtherChoiceEscapeOrClosingThePromptEmitNothing)
{
    struct DeclineCase {
        const char* what;
        std::function<void(QMessageBox&)> answer;
    };
    const DeclineCase cases[] = {
        {"not-exit button", [](QMessageBox& box) {
             QAbstractButton* stay = buttonWithText(box, "button.not-exit");
             ASSERT_NE(stay, nullptr);
             stay->click();
         }},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"closing the box", [](QMessageBox& box) { box.close(); }},
    };
    QSignalSpy exitCalled(&view, &MinimumWindowPresenter::exitCalled);
    // One spy spans all cases, so an exit raised by any way of declining shows up as a nonzero
    // count.
    for (const DeclineCase& testCase : cases) {
        answerExitPrompt(testCase.answer);
        child<HoverableButton>("exitButton")->click();
        EXPECT_EQ(exitCalled.count(), 0) << testCase.what;
    }
}

TEST_F(MinimumWindowPresenterTest, TheStartStopButtonShowsTheActionForEachStreamState)
{
    struct StateCase {
        int state;
        const char* icon;
        const char* hoverIcon;
        const char* toolTip;
    };
    // Reconnecting offers the same stop action as On; only Off offers start.
    const StateCase cases[] = {
        {StreamStatusLabel::On, "stop.png", "stop_hover.png", "button.stop-stream"},
        {StreamStatusLabel::Reconnecting, "stop.png", "stop_hover.png", "button.stop-stream"},
        {StreamStatusLabel::Off, "play.png", "play_hover.png", "button.start-stream"},
    };
    auto* button = child<HoverableButton>("startStopButton");
    for (const StateCase& testCase : cases) {
        view.setStreamState(testCase.state);
        EXPECT_EQ(button->styleSheet(), iconStyleSheetFor(testCase.icon)) << testCase.state;
        EXPECT_EQ(button->currentHoverToolTip(), QString::fromLatin1(testCase.toolTip)) << testCase.state;
        // Hover swaps in the hover icon and leaving restores the normal one, in every state.
        sendHover(*button, QEvent::HoverEnter);
        EXPECT_EQ(button->styleSheet(), iconStyleSheetFor(testCase.hoverIcon)) << testCase.state;
        sendHover(*button, QEvent::HoverLeave);
        EXPECT_EQ(button->styleSheet(), iconStyleSheetFor(testCase.icon)) << testCase.state;
    }
}

TEST_F(MinimumWindowPresenterTest, TheExitButtonBrightensWhileHovered)
{
    auto* button = child<HoverableButton>("exitButton");
    EXPECT_EQ(button->styleSheet(), iconStyleSheetFor("close.png"));
    sendHover(*button, QEvent::HoverEnter);
    EXPECT_EQ(button->styleSheet(), iconStyleSheetFor("close_hover.png"));
    // Unlike the start/stop button, the exit button has no hover tool tip.
    EXPECT_TRUE(button->currentHoverToolTip().isEmpty());
    sendHover(*button, QEvent::HoverLeave);
    EXPECT_EQ(button->styleSheet(), iconStyleSheetFor("close.png"));
}

// Each click raises its signal once. The mute button stays unmuted after its own click, so its
// state changes only through setMuted.
TEST_F(MinimumWindowPresenterTest, ButtonsReportTheirClicksWithoutChangingState)
{
    QSignalSpy fullscreen(&view, &MinimumWindowPresenter::fullscreenCalled);
    QSignalSpy muteToggle(&view, &MinimumWindowPresenter::muteToggleCalled);
    QSignalSpy streamToggle(&view, &MinimumWindowPresenter::streamStatusToggleCalled);

    QTest::mouseClick(child<CloseMinimalViewButton>("closeViewButton"), Qt::LeftButton);
    QTest::mouseClick(child<MuteButton>("muteButton"), Qt::LeftButton);
    QTest::mouseClick(child<HoverableButton>("startStopButton"), Qt::LeftButton);

    EXPECT_EQ(fullscreen.count(), 1);
    EXPECT_EQ(muteToggle.count(), 1);
    EXPECT_EQ(streamToggle.count(), 1);
    EXPECT_FALSE(child<MuteButton>("muteButton")->isMuted());
}

// setMuted is passed on to the button, which then switches both its normal and its hover icon to
// the muted set.
TEST_F(MinimumWindowPresenterTest, ForwardsTheMuteStateWithItsOwnIcons)
{
    auto* button = child<MuteButton>("muteButton");
    EXPECT_EQ(button->styleSheet(), iconStyleSheetFor("sound_on.png"));
    view.setMuted(true);
    EXPECT_TRUE(button->isMuted());
    EXPECT_EQ(button->styleSheet(), iconStyleSheetFor("sound_off.png"));
    sendHover(*button, QEvent::HoverEnter);
    EXPECT_EQ(button->styleSheet(), iconStyleSheetFor("sound_off_hover.png"));
}

TEST_F(MinimumWindowPresenterTest, TheBadgeStaysHiddenUntilShowStatus)
{
    auto* badge = child<StreamStatusLabel>("statusLabel");
    // Setting a state fills in the badge text while the badge is still hidden.
    view.setStreamState(StreamStatusLabel::On);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(badge->text(), QStringLiteral("status.stream-on"));
    view.showStatus();
    EXPECT_TRUE(badge->isVisible());
    // showStatus reveals the badge at the window's top-left corner.
    EXPECT_EQ(placeOf(badge).topLeft(), QPoint(0, 0));
}

// No fixture here, so the window starts hidden and both show() calls actually show it. isShown
// must fire on each, including the show after hide().
TEST(MinimumWindowPresenterShowTest, ReportsEachShow)
{
    MinimumWindowPresenter view;
    QSignalSpy shown(&view, &MinimumWindowPresenter::isShown);
    view.show();
    view.hide();
    view.show();
    EXPECT_EQ(shown.count(), 2);
}
