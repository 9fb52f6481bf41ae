#pragma once

// The shutdown watchdog: once the quit request is made (the main window has closed), the
// event loop has two seconds to return and main to mark the shutdown finished; otherwise
// the watchdog ends the process at once with exit code 0. The two request functions may be
// called from any thread; shutdownWatchdog is the body of the watchdog thread.

void requestQuit();
void markShutdownFinished();
void shutdownWatchdog();
