#pragma once

#include <functional>

class VivIdarorezApplication;

// The whole run of the program, as main performs it: the shutdown watchdog thread, the
// application object, the event loop, the bounded shutdown and the process exit with the
// event loop's return code. `beforeEventLoop` lets a program built on this library (such as
// a test program) add its own behaviour once the application object exists.
[[noreturn]] void runProgram(int argc, char** argv,
                             const std::function<void(VivIdarorezApplication&)>& beforeEventLoop = {});
