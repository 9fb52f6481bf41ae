/*
 * Tests the stream status badge. setState picks a text and a coloured background for On,
 * Reconnecting and Off. Off as the very first state leaves the badge blank, a repeated state is
 * not applied again, and an unknown number is ignored. The label is never shown; its text, style
 * sheet, font, palette and size are read directly.
 */
#include "ui/StreamStatusLabel.h"

#include <gtest/gtest.h>

TEST(StreamStatusLabelTest, StaysBlankUntilTheFirstStateOtherThanOff)
{
    StreamStatusLabel label;
    // Off set on a fresh label changes nothing, while Off after On shows the red badge, as a later
    // test shows.
    label.setState(StreamStatusLabel::Off);
    EXPECT_TRUE(label.text().isEmpty());
    EXPECT_TRUE(label.styleSheet().isEmpty());
}

TEST(StreamStatusLabelTest, ShowsTheBadgeOfEachState)
{
    struct BadgeCase {
        int state;
        const char* text;
        const char* styleSheet;
    };
    const BadgeCase cases[] = {
        {StreamStatusLabel::On, "status.stream-on", "background-color: green; padding: 5px 0;"},
        {StreamStatusLabel::Reconnecting, "status.stream-reconnection", "background-color: orange; padding: 5px 0;"},
        {StreamStatusLabel::Off, "status.stream-off", "background-color: red; padding: 5px 0;"},
    };
    StreamStatusLabel label;
    for (const BadgeCase& badge : cases) {
        label.setState(badge.state);
        EXPECT_EQ(label.text(), QString::fromLatin1(badge.text));
        EXPECT_EQ(label.styleSheet(), QString::fromLatin1(badge.styleSheet));
    }
}

TEST(StreamStatusLabelTest, OnThenOffShowsTheRedBadge)
{
    StreamStatusLabel label;
    label.setState(StreamStatusLabel::On);
    label.setState(StreamStatusLabel::Off);
    EXPECT_EQ(label.text(), QStringLiteral("status.stream-off"));
    EXPECT_EQ(label.styleSheet(), QStringLiteral("background-color: red; padding: 5px 0;"));
}

TEST(StreamStatusLabelTest, TheSameStateTwiceDoesNotApplyItAgain)
{
    StreamStatusLabel label;
    label.setState(StreamStatusLabel::On);
    // The text and size are changed by hand. If the second On were applied again, it would
    // overwrite both.
    label.setText(QStringLiteral("left alone"));
    label.resize(1, 1);
    label.setState(StreamStatusLabel::On);
    EXPECT_EQ(label.text(), QStringLiteral("left alone"));
    EXPECT_EQ(label.size(), QSize(1, 1));
}

TEST(StreamStatusLabelTest, AnUnknownStateLeavesTheBadgeAsItWas)
{
    StreamStatusLabel label;
    label.setState(StreamStatusLabel::Reconnecting);
    // 7 matches none of the three states, so the reconnecting badge must stay as it was.
    label.setState(7);
    EXPECT_EQ(label.text(), QStringLiteral("status.stream-reconnection"));
    EXPECT_EQ(label.styleSheet(), QStringLiteral("background-color: orange; padding: 5px 0;"));
}

TEST(StreamStatusLabelTest, WritesBoldWhiteTextSizedToFit)
{
    StreamStatusLabel label;
    label.setState(StreamStatusLabel::On);
    EXPECT_EQ(label.palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(label.font().pixelSize(), 12);
    EXPECT_EQ(label.font().weight(), 75);
    // Equal to the size hint, so applying a state resizes the label to fit its new text.
    EXPECT_EQ(label.size(), label.sizeHint());
}
