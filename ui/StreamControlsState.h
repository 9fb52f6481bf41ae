#pragma once

// What the main window's controls show and allow, decided from the stream state alone.
// Pure; the presenter applies the result to both windows.

struct StreamControlsInput
{
    bool streamActive = false;     // the stream control reports Starting or Started
    bool reconnecting = false;     // a broken stream is being re-established
    bool loginPending = false;     // service mode and a login request is outstanding
    bool resolutionTrial = false;  // a freshly listed camera has not yet delivered a picture
    bool muted = false;
    bool lowQuality = false;
    bool cameraChosen = false;     // a camera item other than "no camera" is selected
};

struct StreamControlsState
{
    int badgeState = 0;                     // StreamStatusLabel::State
    const char* startStopTextKey = nullptr; // translation key of the start/stop button
    bool startStopEnabled = false;
    bool volumeEnabled = false;
    bool settingsEditable = false;          // device lists and the settings button
    bool resolutionsEnabled = false;
    bool showNoCameraMessage = false;
};

StreamControlsState streamControlsState(const StreamControlsInput& input);
