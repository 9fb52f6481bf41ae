#pragma once

// The bare cost of the engine's work on the same pictures and sound: libswscale YUYV to I420,
// libx264 with the publisher's settings, libswresample + AAC, without pacing, packaging or
// sending. Returns the CPU seconds of the coding alone (making the pictures is not counted).
double runBareSide(int seconds);
