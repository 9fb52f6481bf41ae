/*
 * Maps the stream flags to the look and enablement of the main window's controls; reconnection
 * takes precedence over a running stream or a pending login.
 */
#include "ui/StreamControlsState.h"

#include "ui/StreamStatusLabel.h"

StreamControlsState streamControlsState(const StreamControlsInput& input)
{
    StreamControlsState state;
    if (input.reconnecting) {
        state.badgeState = StreamStatusLabel::Reconnecting;
        state.startStopTextKey = "button.stop-stream";
    } else if (input.streamActive || input.loginPending) {
        state.badgeState = StreamStatusLabel::On;
        state.startStopTextKey = "button.stop-stream";
    } else {
        state.badgeState = StreamStatusLabel::Off;
        state.startStopTextKey = "button.start-stream";
    }
    // During a resolution trial the button is disabled whatever the badge says, and every setting
    // stays locked.
    state.startStopEnabled = !input.resolutionTrial;
    state.volumeEnabled = !input.muted;
    state.settingsEditable = !input.streamActive && !input.reconnecting && !input.resolutionTrial;
    // In low quality the single offered resolution cannot be changed.
    state.resolutionsEnabled = state.settingsEditable && !input.lowQuality;
    state.showNoCameraMessage = !input.cameraChosen;
    return state;
}
