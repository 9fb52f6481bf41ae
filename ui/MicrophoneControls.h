#pragma once

#include <functional>

class Config;
class MainWindowForm;
class MinimumWindowPresenter;
class StreamManager;

// The microphone list, the volume slider and the mute buttons of both windows: the chosen
// microphone, the level and the mute state are saved in config.ini and the level reaches the
// stream control. The main window connects the controls' signals and forwards them. Lives on
// the GUI thread.
class MicrophoneControls
{
public:
    MicrophoneControls(const MainWindowForm& form, MinimumWindowPresenter& minimalView,
        StreamManager& streamManager, Config* config, std::function<void()> updateControls);

    // Lists the microphones after the empty item and selects the saved one, else the empty item.
    void listMicrophones();
    void onMicrophoneSelected();
    // Puts the saved level on the slider.
    void restoreVolume();
    bool savedMute() const;
    void saveVolume();
    void toggleMute();
    void setMute(bool muted);
    // The level the microphone gets: none while muted, else the slider's.
    void applyVolume();

private:
    const MainWindowForm& form;
    MinimumWindowPresenter& minimalView;
    StreamManager& streamManager;
    Config* config;
    std::function<void()> updateControls;
};
