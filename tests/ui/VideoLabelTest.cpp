/*
 * Tests the video surface widget. It keeps the picture and a message in two named child labels. It
 * letterboxes the picture by setting contents margins on the picture label, which fills the whole
 * area, so the video keeps its shape. The margins are recomputed when the video size is set and on
 * each resize. While the video size has a zero side, the margins are left as they were. The
 * message is shown centred over the picture and hidden on demand.
 */
#include "ui/VideoLabel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMargins>
#include <QResizeEvent>
#include <gtest/gtest.h>

namespace {

// Children are found by object name; null means the label has no such child.
QLabel* pictureOf(const VideoLabel& label)
{
    return label.findChild<QLabel*>(QStringLiteral("pictureLabel"));
}

QLabel* messageOf(const VideoLabel& label)
{
    return label.findChild<QLabel*>(QStringLiteral("messageLabel"));
}

// For an 800×400 area the picture scales to 400 high and 533.33 wide. That leaves 266.67 pixels,
// and half of it, rounded down, is 133 a side. For 400×600 the picture is 400 wide and 300 high,
// leaving 300, which gives 150 top and bottom.
struct LetterboxCase {
    QSize area;
    QMargins expected;
};

// A 640×480 picture in areas wider than, taller than and exactly as its own shape.
const LetterboxCase letterboxCases[] = {
    {{800, 400}, {133, 0, 133, 0}},
    {{400, 600}, {0, 150, 0, 150}},
    {{640, 480}, {0, 0, 0, 0}},
};

}

TEST(VideoLabelTest, KeepsThePictureShapeWithMarginsAroundIt)
{
    for (const LetterboxCase& testCase : letterboxCases) {
        VideoLabel label;
        label.resize(testCase.area);
        label.setVideoSize(QSize(640, 480));
        EXPECT_EQ(pictureOf(label)->contentsMargins(), testCase.expected) << testCase.area.width() << "x" << testCase.area.height();
        // The picture label always spans the whole area; only its margins shrink where the picture
        // is drawn.
        EXPECT_EQ(pictureOf(label)->size(), testCase.area);
    }
}

TEST(VideoLabelTest, FollowsTheAreaWhenResized)
{
    for (const LetterboxCase& testCase : letterboxCases) {
        VideoLabel label;
        label.setVideoSize(QSize(640, 480));
        // A bare resize event rather than resize(), so only the label's own resize handling can
        // produce the margins.
        QResizeEvent resize(testCase.area, label.size());
        QCoreApplication::sendEvent(&label, &resize);
        EXPECT_EQ(pictureOf(label)->contentsMargins(), testCase.expected) << testCase.area.width() << "x" << testCase.area.height();
        EXPECT_EQ(pictureOf(label)->size(), testCase.area);
        EXPECT_EQ(label.size(), testCase.area);
    }
}

TEST(VideoLabelTest, SetsNoMarginsWhileTheVideoSizeIsUnknown)
{
    // A zero in either dimension counts as an unknown size.
    for (const QSize& videoSize : {QSize(0, 0), QSize(640, 0), QSize(0, 480)}) {
        VideoLabel label;
        label.resize(800, 400);
        label.setVideoSize(videoSize);
        EXPECT_EQ(pictureOf(label)->contentsMargins(), QMargins());
        EXPECT_EQ(pictureOf(label)->size(), QSize(800, 400));
    }
}

TEST(VideoLabelTest, KeepsTheLastMarginsWhenTheVideoSizeBecomesUnknown)
{
    VideoLabel label;
    label.resize(800, 400);
    label.setVideoSize(QSize(640, 480));
    // A zero size after a known one keeps the 133-pixel side margins from the 640×480 video.
    label.setVideoSize(QSize(0, 0));
    EXPECT_EQ(pictureOf(label)->contentsMargins(), QMargins(133, 0, 133, 0));
}

TEST(VideoLabelTest, ShowsAndHidesACentredMessageOverThePicture)
{
    VideoLabel label;
    label.resize(640, 480);
    label.show();
    ASSERT_FALSE(messageOf(label)->isVisible());

    const QString text = QStringLiteral("msg.no-devices-selected");
    label.showMessage(text);
    QLabel* message = messageOf(label);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), text);
    // The message is kept exactly one pixel wider than its text's bounding box.
    EXPECT_EQ(message->maximumWidth(), QFontMetrics(message->font()).boundingRect(text).width() + 1);
    EXPECT_EQ(message->font().pixelSize(), 14);
    EXPECT_EQ(message->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(134, 142, 142));
    const QPoint messageCentre = message->geometry().center();
    // Within 2 pixels of (320, 240), the middle of the 640×480 label.
    EXPECT_NEAR(messageCentre.x(), 320, 2);
    EXPECT_NEAR(messageCentre.y(), 240, 2);

    label.hideMessage();
    EXPECT_FALSE(message->isVisible());
}

TEST(VideoLabelTest, ClearPictureDropsThePicture)
{
    VideoLabel label;
    QPixmap picture(64, 48);
    picture.fill(Qt::blue);
    label.setPixmap(picture);
    ASSERT_FALSE(pictureOf(label)->pixmap(Qt::ReturnByValue).isNull());
    label.clearPicture();
    EXPECT_TRUE(pictureOf(label)->pixmap(Qt::ReturnByValue).isNull());
}
