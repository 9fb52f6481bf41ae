/*
 * Builds the main window's widgets and layouts in code. setupUi creates the central widget and the
 * outer layouts, then calls buildPreview, buildVideoSettings, buildAudioSettings and
 * buildStreamControls. Each of these appends to layouts made before it, so they must run in that
 * order. Every widget is created with the central widget as its parent, and every layout ends up
 * inside the central widget's layout. Texts are cleared at the end, and slots are connected by
 * object name.
 */
#include "ui/MainWindowForm.h"

#include "ui/MuteButton.h"
#include "ui/VideoLabel.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>

namespace {

// A margin of -1 leaves that side to the style.
constexpr int styleMargin = -1;
// Size of the main window before the saved geometry is applied.
constexpr int initialWindowWidth = 720;
constexpr int initialWindowHeight = 570;
// The preview never gets smaller than this, so the picture stays recognisable.
constexpr int previewMinimumWidth = 320;
constexpr int previewMinimumHeight = 240;
// Caps the preview's width and height.
constexpr int previewMaximumSide = 10000;
// The command buttons form a column of exactly this width.
constexpr int commandButtonWidth = 200;
// Lists may shrink to this width before their texts are cut.
constexpr int comboBoxMinimumWidth = 50;
// Side of the mute button beside the volume slider.
constexpr int muteButtonSide = 16;
// Pushes the first command button down to the line of the first list.
constexpr int streamControlsTopMargin = 7;
// The slider runs from 0 to this value.
constexpr int volumeMaximum = 100;
// Background of the preview label, behind any picture it shows.
const char* const previewStyleSheet = "background-color: rgb(86,86,86);";

// Creates a list that sizes itself to its longest item but can be squeezed down to
// comboBoxMinimumWidth.
QComboBox* createComboBox(QWidget* parent, const char* objectName)
{
    auto* comboBox = new QComboBox(parent);
    comboBox->setObjectName(QString::fromLatin1(objectName));
    comboBox->setMinimumSize(QSize(comboBoxMinimumWidth, 0));
    comboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return comboBox;
}

// Creates a plain label; its text is set later by the presenter.
QLabel* createLabel(QWidget* parent, const char* objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

// Equal minimum and maximum widths pin the button at commandButtonWidth, while its height stays
// free.
QPushButton* createCommandButton(QWidget* parent, const char* objectName)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setEnabled(true);
    button->setMinimumSize(QSize(commandButtonWidth, 0));
    button->setMaximumSize(QSize(commandButtonWidth, QWIDGETSIZE_MAX));
    return button;
}

}

void MainWindowForm::setupUi(QMainWindow* window)
{
    // A name the caller has already set is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(initialWindowWidth, initialWindowHeight);

    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    // The outer row holds a single column, verticalLayout_4, with the preview above the controls.
    horizontalLayout_2 = new QHBoxLayout(centralWidget);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(6);
    horizontalLayout_2->setContentsMargins(11, 11, 11, 11);
    verticalLayout_4 = new QVBoxLayout();
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(10);

    // buildPreview must run before buildAudioSettings, which copies the preview's size policy.
    buildPreview();

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(styleMargin, 0, styleMargin, styleMargin);
    // This spacer is item 0 of verticalLayout. The stretch set below goes to it and pushes the
    // controls row to the bottom.
    controlsTopSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(controlsTopSpacer);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(20);
    // The row is kept at no less than the minimum size its columns need.
    horizontalLayout->setSizeConstraint(QLayout::SetMinimumSize);

    // These three append in order, so the camera column is index 0, the microphone column is 1 and
    // the buttons are 2. The stretches below refer to these indices.
    buildVideoSettings();
    buildAudioSettings();
    buildStreamControls();

    // The two settings columns share spare width equally. The button column keeps stretch 0 and
    // its fixed width.
    horizontalLayout->setStretch(0, 1);
    horizontalLayout->setStretch(1, 1);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->setStretch(0, 1);
    verticalLayout_4->addLayout(verticalLayout);
    // Index 0 of verticalLayout_4 is the preview row, so spare height goes to the preview rather
    // than to the controls.
    verticalLayout_4->setStretch(0, 1);
    horizontalLayout_2->addLayout(verticalLayout_4);

    window->setCentralWidget(centralWidget);
    // Texts are cleared here, before the presenter fills them in.
    clearTexts(window);
    // Connects the window's slots named on_<object>_<signal>. This works only because every widget
    // has its object name by this point.
    QMetaObject::connectSlotsByName(window);
}

void MainWindowForm::buildPreview()
{
    imageHorzLayout = new QHBoxLayout();
    imageHorzLayout->setObjectName(QStringLiteral("imageHorzLayout"));
    imageHorzLayout->setSpacing(0);
    // Only the bottom margin is left to the style.
    imageHorzLayout->setContentsMargins(0, 0, 0, styleMargin);
    imageLabel = new VideoLabel(centralWidget);
    imageLabel->setObjectName(QStringLiteral("imageLabel"));
    QSizePolicy previewPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    previewPolicy.setHorizontalStretch(0);
    previewPolicy.setVerticalStretch(0);
    // Only the height-for-width flag is taken from the label's own default policy.
    previewPolicy.setHeightForWidth(imageLabel->sizePolicy().hasHeightForWidth());
    imageLabel->setSizePolicy(previewPolicy);
    imageLabel->setMinimumSize(QSize(previewMinimumWidth, previewMinimumHeight));
    imageLabel->setMaximumSize(QSize(previewMaximumSide, previewMaximumSide));
    imageLabel->setSizeIncrement(QSize(0, 0));
    imageLabel->setStyleSheet(QString::fromLatin1(previewStyleSheet));
    imageLabel->setText(QString());
    imageLabel->setTextFormat(Qt::PlainText);
    // The label's contents are scaled to fill it.
    imageLabel->setScaledContents(true);
    imageHorzLayout->addWidget(imageLabel);
    // The preview takes all spare width in its row.
    imageHorzLayout->setStretch(0, 1);
    verticalLayout_4->addLayout(imageHorzLayout);
}

void MainWindowForm::buildVideoSettings()
{
    videoSettingsLayout = new QVBoxLayout();
    videoSettingsLayout->setObjectName(QStringLiteral("videoSettingsLayout"));
    videoSettingsLayout->setSpacing(6);
    videoDevicesLabel = createLabel(centralWidget, "videoDevicesLabel");
    videoSettingsLayout->addWidget(videoDevicesLabel);
    videoDevicesComboBox = createComboBox(centralWidget, "videoDevicesComboBox");
    videoSettingsLayout->addWidget(videoDevicesComboBox);
    resolutionsLabel = createLabel(centralWidget, "resolutionsLabel");
    videoSettingsLayout->addWidget(resolutionsLabel);
    resolutionsComboBox = createComboBox(centralWidget, "resolutionsComboBox");
    videoSettingsLayout->addWidget(resolutionsComboBox);
    // The expanding spacer keeps the camera lists at the top of their column.
    videoSettingsSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    videoSettingsLayout->addItem(videoSettingsSpacer);
    horizontalLayout->addLayout(videoSettingsLayout);
}

void MainWindowForm::buildAudioSettings()
{
    audioSettingsLayout = new QVBoxLayout();
    audioSettingsLayout->setObjectName(QStringLiteral("audioSettingsLayout"));
    audioSettingsLayout->setSpacing(6);
    audioDevicesLabel = createLabel(centralWidget, "audioDevicesLabel");
    // The same policy value as the preview's, as the form has always given it.
    audioDevicesLabel->setSizePolicy(imageLabel->sizePolicy());
    audioSettingsLayout->addWidget(audioDevicesLabel);
    audioDevicesComboBox = createComboBox(centralWidget, "audioDevicesComboBox");
    audioSettingsLayout->addWidget(audioDevicesComboBox);
    volumeLabel = createLabel(centralWidget, "volumeLabel");
    audioSettingsLayout->addWidget(volumeLabel);

    volumeLayout = new QHBoxLayout();
    volumeLayout->setObjectName(QStringLiteral("volumeLayout"));
    volumeLayout->setSpacing(6);
    // The top margin is 0; the other sides are left to the style.
    volumeLayout->setContentsMargins(styleMargin, 0, styleMargin, styleMargin);
    muteButton = new MuteButton(centralWidget);
    muteButton->setObjectName(QStringLiteral("muteButton"));
    QSizePolicy fixedPolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fixedPolicy.setHorizontalStretch(0);
    fixedPolicy.setVerticalStretch(0);
    fixedPolicy.setHeightForWidth(muteButton->sizePolicy().hasHeightForWidth());
    // The fixed policy, together with equal minimum and maximum sizes, holds the mute button at
    // muteButtonSide by muteButtonSide.
    muteButton->setSizePolicy(fixedPolicy);
    muteButton->setMinimumSize(QSize(muteButtonSide, muteButtonSide));
    muteButton->setMaximumSize(QSize(muteButtonSide, muteButtonSide));
    muteButton->setText(QString());
    volumeLayout->addWidget(muteButton);
    volumeSlider = new QSlider(centralWidget);
    volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    volumeSlider->setMaximum(volumeMaximum);
    volumeSlider->setOrientation(Qt::Horizontal);
    volumeLayout->addWidget(volumeSlider);
    // Only the slider takes the row's spare width.
    volumeLayout->setStretch(1, 1);
    audioSettingsLayout->addLayout(volumeLayout);
    horizontalLayout->addLayout(audioSettingsLayout);
}

void MainWindowForm::buildStreamControls()
{
    streamControlslayout = new QVBoxLayout();
    streamControlslayout->setObjectName(QStringLiteral("streamControlslayout"));
    streamControlslayout->setSpacing(0);
    streamControlslayout->setContentsMargins(styleMargin, streamControlsTopMargin, styleMargin, styleMargin);
    startStopStreamButton = createCommandButton(centralWidget, "startStopStreamButton");
    // An empty style sheet leaves the start/stop button to the window's style.
    startStopStreamButton->setStyleSheet(QString());
    startStopStreamButton->setText(QString());
    streamControlslayout->addWidget(startStopStreamButton);
    showStreamSettingsButton = createCommandButton(centralWidget, "showStreamSettingsButton");
    streamControlslayout->addWidget(showStreamSettingsButton);
    // The minimal view button is not a command button, so it has no fixed width.
    minimizeButton = new QPushButton(centralWidget);
    minimizeButton->setObjectName(QStringLiteral("minimizeButton"));
    minimizeButton->setText(QString());
    streamControlslayout->addWidget(minimizeButton);
    horizontalLayout->addLayout(streamControlslayout);
}

// Clears only the texts that the presenter later sets from translations. The other buttons' texts
// are cleared where those buttons are created.
void MainWindowForm::clearTexts(QMainWindow* window)
{
    window->setWindowTitle(QString());
    videoDevicesLabel->setText(QString());
    resolutionsLabel->setText(QString());
    audioDevicesLabel->setText(QString());
    volumeLabel->setText(QString());
    showStreamSettingsButton->setText(QString());
}
