#include "app/ProgramRun.h"

#include "app/ShutdownWatchdog.h"
#include "app/VivIdarorezApplication.h"
#include "platform/process/InstanceTerminator.h"

#include <cstdlib>
#include <thread>

void runProgram(int argc, char** argv,
                const std::function<void(VivIdarorezApplication&)>& beforeEventLoop)
{
    // A start that only ends the other instances needs neither a window nor the log.
    if (InstanceTerminator::isRequested(argc, argv))
        std::exit(InstanceTerminator::run(argc, argv));

    std::thread watchdog(&shutdownWatchdog);
    const std::function<void()> closedCallback = &requestQuit;
    // Never destroyed: the process ends with it alive, so that nothing the event loop left
    // running is torn down under it.
    auto* application = new VivIdarorezApplication(argc, argv, closedCallback);
    if (beforeEventLoop)
        beforeEventLoop(*application);
    const int returnCode = application->exec();
    requestQuit();
    markShutdownFinished();
    watchdog.join();
    std::exit(returnCode);
}
