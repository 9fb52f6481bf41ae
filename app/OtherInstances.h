#pragma once

#include <QString>

// Ending the other running instances of the program: every other process of this user whose
// executable is the same file. Main thread, during start-up.
namespace OtherInstances {

// The file name of the running executable, without directory.
QString executableFileName();

// Logs who asks, then runs the terminator as a child process (our executable with the hidden
// option) and waits for it at most 30000 ms; the outcome is not examined.
void endAll();

} // namespace OtherInstances
