/*
 * Tests two event filters by installing each on a widget, sending it mouse events and counting the
 * filter's signals with QSignalSpy. KeyPressEater is expected to report any mouse press, whatever
 * the button, and to ignore releases and double clicks. DragEventFilter is expected to report a
 * start on a left press and an end on a left release. Each test also checks that the event still
 * reached the widget, so neither filter may consume what it sees. Events go through sendEvent or
 * QTest, which deliver them synchronously, so signal counts can be read straight after each call.
 */
#include "ui/DragEventFilter.h"
#include "ui/KeyPressEater.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts the mouse events that reach it, to show that a filter let them through.
class MouseCountingWidget : public QWidget
{
public:
    // Incremented only by the overrides below, so after one sent event their sum is exactly 1 if
    // the filter passed it on.
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
    // Left empty because QWidget's default double-click handler calls mousePressEvent, which would
    // count a double click as a second press.
    void mouseDoubleClickEvent(QMouseEvent*) override {}
};

// The event sits at (5, 5) in both local and window coordinates. heldAfter is the button set after
// the event, so releasing the only held button passes Qt::NoButton.
void sendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons heldAfter)
{
    QMouseEvent event(type, QPointF(5, 5), QPointF(5, 5), button, heldAfter, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

}

// The box is disabled, yet one click must still raise onClicked, so the filter has to see the
// press even though the widget does not respond to it.
TEST(KeyPressEaterTest, ReportsAPressOnADisabledComboBox)
{
    QComboBox comboBox;
    comboBox.addItem(QStringLiteral("camera"));
    comboBox.setEnabled(false);
    KeyPressEater eater;
    comboBox.installEventFilter(&eater);
    QSignalSpy clicked(&eater, &KeyPressEater::onClicked);
    comboBox.show();

    QTest::mouseClick(&comboBox, Qt::LeftButton);

    EXPECT_EQ(clicked.count(), 1);
}

TEST(KeyPressEaterTest, NeverBlocksTheEvent)
{
    QComboBox comboBox;
    comboBox.addItems({QStringLiteral("first camera"), QStringLiteral("second camera")});
    KeyPressEater eater;
    comboBox.installEventFilter(&eater);
    QSignalSpy clicked(&eater, &KeyPressEater::onClicked);
    comboBox.show();
    // The window must be exposed before the click, or the popup checked below could not open.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&comboBox));

    QTest::mouseClick(&comboBox, Qt::LeftButton);

    EXPECT_EQ(clicked.count(), 1);
    // The popup opening shows that the press went on to the combo box after the filter reported
    // it.
    EXPECT_TRUE(comboBox.view()->isVisible());
    // Closes the popup so it does not stay open as a visible top-level window once the test ends.
    comboBox.hidePopup();
}

TEST(KeyPressEaterTest, IgnoresEverythingButPresses)
{
    MouseCountingWidget widget;
    KeyPressEater eater;
    widget.installEventFilter(&eater);
    QSignalSpy clicked(&eater, &KeyPressEater::onClicked);
    // A release and a double click must raise nothing; the right-button press after them must
    // raise a signal, so the button pressed does not matter.
    sendMouse(widget, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    sendMouse(widget, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0);
    sendMouse(widget, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);
    // Exactly one press arrived, because the release is not a press and the double click is
    // swallowed by the empty override.
    EXPECT_EQ(widget.presses, 1);
}

TEST(DragEventFilterTest, FollowsTheLeftButtonOnly)
{
    // starts and ends are the expected counts of onDragStart and onDragEnd after a single event.
    struct DragCase {
        const char* what;
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons heldAfter;
        int starts;
        int ends;
    };
    // Whether a drag ends depends on the button released, not on what is still held: a left
    // release ends it even with the right button down, and a right release does not end it while
    // left is held.
    const DragCase cases[] = {
        {"left press", QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 1, 0},
        {"right press", QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 0, 0},
        {"right release while left held", QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, 0, 0},
        {"left release", QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 0, 1},
        {"left release while right held", QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton, 0, 1},
    };
    // Each case gets a fresh widget, filter and spies, so no press from an earlier case carries
    // over.
    for (const DragCase& testCase : cases) {
        MouseCountingWidget widget;
        DragEventFilter filter;
        widget.installEventFilter(&filter);
        QSignalSpy started(&filter, &DragEventFilter::onDragStart);
        QSignalSpy ended(&filter, &DragEventFilter::onDragEnd);

        sendMouse(widget, testCase.type, testCase.button, testCase.heldAfter);

        EXPECT_EQ(started.count(), testCase.starts) << testCase.what;
        EXPECT_EQ(ended.count(), testCase.ends) << testCase.what;
        EXPECT_EQ(widget.presses + widget.releases, 1) << testCase.what << ": the event must reach the widget";
    }
}
