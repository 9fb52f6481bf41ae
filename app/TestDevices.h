#pragma once

// Whether the synthetic camera and microphone are offered beside the real devices.
// The application object decides once at start-up (the hand-set setting "testDevices" or the
// command-line option "--test-devices") and stores the answer here; the capture layer reads it
// from any thread.
bool testDevicesEnabled();
void setTestDevicesEnabled(bool enabled);
