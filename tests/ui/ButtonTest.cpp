/*
 * Checks the hover-aware buttons by sending hover events to them directly. HoverableButton must
 * report each real enter and leave once; MuteButton picks one of four icon stylesheets and a
 * tooltip key from its muted and hovered state; CloseMinimalViewButton swaps its icon while
 * hovered. A mouse click only emits clicked and does not toggle the mute state.
 */
#include "ui/CloseMinimalViewButton.h"
#include "ui/HoverableButton.h"
#include "ui/MuteButton.h"

#include <QCoreApplication>
#include <QHoverEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// sendEvent delivers synchronously, so the button has already reacted when this returns; the new
// position is inside the button and the old one outside it.
void sendHover(QWidget& widget, QEvent::Type type)
{
    QHoverEvent hover(type, QPointF(1, 1), QPointF(-1, -1));
    QCoreApplication::sendEvent(&widget, &hover);
}

// Rebuilds the exact stylesheet the buttons are expected to set, with icons looked up in "icons"
// beside the test executable; comparisons are plain string equality, so any difference in spacing
// fails.
QString iconStyleSheetFor(const char* fileName)
{
    return QStringLiteral("QPushButton { qproperty-icon: url(") + QCoreApplication::applicationDirPath()
        + QStringLiteral("/icons/") + QString::fromLatin1(fileName)
        + QStringLiteral("); border: none; background-color: rgba(0, 0, 0, 0); }");
}

}

TEST(HoverableButtonTest, ReportsEachEnterAndLeaveOnce)
{
    HoverableButton button;
    QSignalSpy started(&button, &HoverableButton::hoverStart);
    QSignalSpy ended(&button, &HoverableButton::hoverEnd);

    // A leave before any enter and repeated enters or leaves must not emit, so exactly one start
    // and one end are counted.
    sendHover(button, QEvent::HoverLeave);
    sendHover(button, QEvent::HoverEnter);
    sendHover(button, QEvent::HoverEnter);
    EXPECT_TRUE(button.isHovered());
    sendHover(button, QEvent::HoverLeave);
    sendHover(button, QEvent::HoverLeave);

    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(button.isHovered());
}

TEST(MuteButtonTest, ShowsTheIconAndTooltipOfEachState)
{
    struct MuteCase {
        bool muted;
        bool hovered;
        const char* icon;
        const char* toolTip;
    };
    const MuteCase cases[] = {
        {false, false, "volume-high.png", "tooltip.mute"},
        {false, true, "volume-high_hover.png", "tooltip.mute"},
        {true, false, "volume-muted.png", "tooltip.unmute"},
        {true, true, "volume-muted_hover.png", "tooltip.unmute"},
    };
    // A new button for each case keeps hover state from leaking between cases; hover is entered
    // before setMuted, so the icon must be chosen for the current hover state.
    for (const MuteCase& testCase : cases) {
        MuteButton button;
        if (testCase.hovered)
            sendHover(button, QEvent::HoverEnter);
        button.setMuted(testCase.muted);
        EXPECT_EQ(button.isMuted(), testCase.muted);
        EXPECT_EQ(button.styleSheet(), iconStyleSheetFor(testCase.icon));
        EXPECT_EQ(button.currentHoverToolTip(), QString::fromLatin1(testCase.toolTip));
    }
}

TEST(MuteButtonTest, MutedWhileHoveredShowsTheMutedHoverIconAndTheUnmuteTooltip)
{
    MuteButton button;
    sendHover(button, QEvent::HoverEnter);
    button.setMuted(true);
    EXPECT_EQ(button.styleSheet(), iconStyleSheetFor("volume-muted_hover.png"));
    EXPECT_EQ(button.currentHoverToolTip(), QStringLiteral("tooltip.unmute"));
    // Leaving keeps the muted state and drops only the hover variant of the icon.
    sendHover(button, QEvent::HoverLeave);
    EXPECT_EQ(button.styleSheet(), iconStyleSheetFor("volume-muted.png"));
}

TEST(MuteButtonTest, AClickDoesNotChangeTheMuteStateByItself)
{
    MuteButton button;
    QSignalSpy clicked(&button, &QPushButton::clicked);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    // Toggling is left to whoever handles clicked, so the button itself stays unmuted.
    EXPECT_FALSE(button.isMuted());
}

TEST(MuteButtonTest, OtherIconsAndSizeReplaceTheDefaults)
{
    MuteButton button;
    // Default size before any setIcons call.
    EXPECT_EQ(button.size(), QSize(16, 16));
    button.setIcons(QStringLiteral("on.png"), QStringLiteral("on_hover.png"), QStringLiteral("off.png"),
        QStringLiteral("off_hover.png"), QSize(25, 25));
    EXPECT_EQ(button.size(), QSize(25, 25));
    // setIcons fixes the size by setting both minimum and maximum, so a layout cannot stretch the
    // button.
    EXPECT_EQ(button.minimumSize(), QSize(25, 25));
    EXPECT_EQ(button.maximumSize(), QSize(25, 25));
    EXPECT_EQ(button.iconSize(), QSize(25, 25));
    // Unmuted and not hovered, so the first of the four names is shown.
    EXPECT_EQ(button.styleSheet(), iconStyleSheetFor("on.png"));
    button.setMuted(true);
    EXPECT_EQ(button.styleSheet(), iconStyleSheetFor("off.png"));
}

TEST(CloseMinimalViewButtonTest, ShowsTheHoverIconOnlyWhileHovered)
{
    CloseMinimalViewButton button;
    EXPECT_EQ(button.size(), QSize(25, 25));
    EXPECT_EQ(button.iconSize(), QSize(25, 25));
    // Unlike MuteButton, this button starts at 25 by 25 and shows its main icon until it is
    // hovered.
    EXPECT_EQ(button.styleSheet(), iconStyleSheetFor("full_main.png"));
    sendHover(button, QEvent::HoverEnter);
    EXPECT_EQ(button.styleSheet(), iconStyleSheetFor("full_hover.png"));
    sendHover(button, QEvent::HoverLeave);
    EXPECT_EQ(button.styleSheet(), iconStyleSheetFor("full_main.png"));
}
