#pragma once

#include <QStringList>

// Options the program understands on its command line.
namespace CommandLine {

// Offers the synthetic camera and microphone, as the setting "testDevices" does.
inline constexpr const char* testDevicesOption = "--test-devices";

bool testDevicesRequested(const QStringList& arguments);

} // namespace CommandLine
