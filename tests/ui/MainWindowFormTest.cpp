/*
 * Checks the main window form generated for the application. setupUi must create every named
 * object, leave all texts and lists empty and set fixed properties on the preview and volume
 * controls. Its layouts must give added height to the preview, keep the stream buttons 200 wide
 * and split the rest between the two device columns. The fixture builds and shows a fresh window
 * for each test. resizeAndSettle lets the layouts apply new geometry before anything is measured.
 */
#include "ui/MainWindowForm.h"
#include "ui/MuteButton.h"
#include "ui/VideoLabel.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Layouts are listed too, since findChild<QObject*> finds any QObject descendant, not only
// widgets.
const char* const objectNames[] = {
    "centralWidget", "horizontalLayout_2", "verticalLayout_4", "imageHorzLayout", "imageLabel",
    "verticalLayout", "horizontalLayout", "videoSettingsLayout", "videoDevicesLabel",
    "videoDevicesComboBox", "resolutionsLabel", "resolutionsComboBox", "audioSettingsLayout",
    "audioDevicesLabel", "audioDevicesComboBox", "volumeLabel", "volumeLayout", "muteButton",
    "volumeSlider", "streamControlslayout", "startStopStreamButton", "showStreamSettingsButton",
    "minimizeButton",
};

// A main window built by the form and shown on the offscreen screen.
class MainWindowFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.setupUi(&window);
        window.show();
        // Stops the test if the window never appears, because every geometry check below needs a
        // shown, laid-out window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void resizeAndSettle(int width, int height)
    {
        window.resize(width, height);
        // A resize only posts a layout request; processing events runs it, so geometries read
        // afterwards are current rather than the old ones.
        QCoreApplication::processEvents();
    }

    // The height of the control row below the preview.
    int controlRowHeight() const
    {
        return form.horizontalLayout->geometry().height();
    }

    QMainWindow window;
    MainWindowForm form;
};

}

TEST_F(MainWindowFormTest, GivesEveryObjectItsName)
{
    for (const char* name : objectNames) {
        const QObject* object = window.findChild<QObject*>(QString::fromLatin1(name));
        ASSERT_NE(object, nullptr) << name;
    }
    // The form names a window that has no name; the next test shows that a name set beforehand is
    // kept.
    EXPECT_EQ(window.objectName(), QStringLiteral("MainWindow"));
    EXPECT_EQ(window.centralWidget(), form.centralWidget);
    EXPECT_EQ(window.findChild<VideoLabel*>(QStringLiteral("imageLabel")), form.imageLabel);
    EXPECT_EQ(window.findChild<MuteButton*>(QStringLiteral("muteButton")), form.muteButton);
}

TEST(MainWindowFormNameTest, KeepsANameTheWindowAlreadyHas)
{
    QMainWindow window;
    window.setObjectName(QStringLiteral("ChosenName"));
    MainWindowForm form;
    form.setupUi(&window);
    EXPECT_EQ(window.objectName(), QStringLiteral("ChosenName"));
}

// The form sets no text, so the title, labels and buttons start empty and the combo boxes start
// without items.
TEST_F(MainWindowFormTest, ShowsNoTextAndNoListItems)
{
    EXPECT_TRUE(window.windowTitle().isEmpty());
    for (const QLabel* label : {form.videoDevicesLabel, form.resolutionsLabel, form.audioDevicesLabel, form.volumeLabel})
        EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
    for (const QPushButton* button : {form.startStopStreamButton, form.showStreamSettingsButton, form.minimizeButton})
        EXPECT_TRUE(button->text().isEmpty()) << button->objectName().toStdString();
    for (const QComboBox* comboBox : {form.videoDevicesComboBox, form.resolutionsComboBox, form.audioDevicesComboBox}) {
        EXPECT_EQ(comboBox->count(), 0);
        EXPECT_EQ(comboBox->sizeAdjustPolicy(), QComboBox::AdjustToContents);
        EXPECT_EQ(comboBox->minimumWidth(), 50);
    }
}

TEST_F(MainWindowFormTest, SetsThePreviewAndVolumeControls)
{
    EXPECT_EQ(form.imageLabel->styleSheet(), QStringLiteral("background-color: rgb(86,86,86);"));
    EXPECT_TRUE(form.imageLabel->hasScaledContents());
    EXPECT_EQ(form.imageLabel->maximumSize(), QSize(10000, 10000));
    EXPECT_EQ(form.muteButton->size(), QSize(16, 16));
    EXPECT_EQ(form.muteButton->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(form.volumeSlider->minimum(), 0);
    EXPECT_EQ(form.volumeSlider->maximum(), 100);
    EXPECT_EQ(form.volumeSlider->orientation(), Qt::Horizontal);
    // The mute button must lie wholly to the left of the slider, with no overlap.
    EXPECT_LT(form.muteButton->geometry().right(), form.volumeSlider->geometry().left());
}

// The sizes go from normal down to 1×1 and then up to 1200×800. The preview must never drop below
// 320×240, and both stream buttons must stay exactly 200 wide whether the window shrinks or grows.
TEST_F(MainWindowFormTest, ShrinkingNeverMakesThePreviewSmallerNorTheButtonsOtherThan200Wide)
{
    for (const QSize& size : {QSize(720, 570), QSize(100, 100), QSize(1, 1), QSize(1200, 800)}) {
        resizeAndSettle(size.width(), size.height());
        EXPECT_GE(form.imageLabel->width(), 320) << size.width() << "x" << size.height();
        EXPECT_GE(form.imageLabel->height(), 240) << size.width() << "x" << size.height();
        EXPECT_EQ(form.startStopStreamButton->width(), 200);
        EXPECT_EQ(form.showStreamSettingsButton->width(), 200);
    }
}

// Going from 570 to 770 high adds 200 pixels. The preview must grow by all 200 and the control row
// by none.
TEST_F(MainWindowFormTest, AddedHeightGoesToThePreview)
{
    resizeAndSettle(720, 570);
    const int previewHeight = form.imageLabel->height();
    const int rowHeight = controlRowHeight();

    resizeAndSettle(720, 770);

    EXPECT_EQ(form.imageLabel->height(), previewHeight + 200);
    EXPECT_EQ(controlRowHeight(), rowHeight);
}

TEST_F(MainWindowFormTest, TheTwoDeviceColumnsShareTheWidthBesideTheButtons)
{
    resizeAndSettle(900, 570);
    const int videoColumn = form.videoSettingsLayout->geometry().width();
    const int audioColumn = form.audioSettingsLayout->geometry().width();
    // A tolerance of 1 allows for an odd pixel of width that cannot be split evenly between the
    // two columns.
    EXPECT_NEAR(videoColumn, audioColumn, 1);
    EXPECT_EQ(form.streamControlslayout->geometry().width(), 200);
    EXPECT_LT(form.audioSettingsLayout->geometry().right(), form.startStopStreamButton->geometry().left());
}
