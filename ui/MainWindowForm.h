#pragma once

class QComboBox;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QPushButton;
class QSlider;
class QSpacerItem;
class QVBoxLayout;
class QWidget;
class MuteButton;
class VideoLabel;

// The widget tree of the main window: the preview on top, below it one row with the camera
// column, the microphone column and the column of command buttons. It sets geometry, policies
// and style sheets only; the presenter sets every text, fills the lists and makes every
// connection. The pointers do not own: the window's parent chain does. Lives on the GUI thread.
class MainWindowForm
{
public:
    void setupUi(QMainWindow* window);

    QWidget* centralWidget = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QHBoxLayout* imageHorzLayout = nullptr;
    VideoLabel* imageLabel = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QSpacerItem* controlsTopSpacer = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* videoSettingsLayout = nullptr;
    QLabel* videoDevicesLabel = nullptr;
    QComboBox* videoDevicesComboBox = nullptr;
    QLabel* resolutionsLabel = nullptr;
    QComboBox* resolutionsComboBox = nullptr;
    QSpacerItem* videoSettingsSpacer = nullptr;
    QVBoxLayout* audioSettingsLayout = nullptr;
    QLabel* audioDevicesLabel = nullptr;
    QComboBox* audioDevicesComboBox = nullptr;
    QLabel* volumeLabel = nullptr;
    QHBoxLayout* volumeLayout = nullptr;
    MuteButton* muteButton = nullptr;
    QSlider* volumeSlider = nullptr;
    QVBoxLayout* streamControlslayout = nullptr;
    QPushButton* startStopStreamButton = nullptr;
    QPushButton* showStreamSettingsButton = nullptr;
    QPushButton* minimizeButton = nullptr;

private:
    void buildPreview();
    void buildVideoSettings();
    void buildAudioSettings();
    void buildStreamControls();
    void clearTexts(QMainWindow* window);
};
