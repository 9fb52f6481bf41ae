// A test program built on the application library: the real start-up and shutdown, plus one
// behaviour chosen by the environment variable VIVI_PROBE_MODE, so tests can watch the
// watchdog, the crash guard, the language and the test-device choice from outside.
#include "app/ProgramRun.h"
#include "app/TestDevices.h"
#include "app/VivIdarorezApplication.h"
#include "ui/LangKeys.h"

#include <QEvent>
#include <QFile>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

// How long the probe blocks its main thread in the mode that outlives the watchdog.
constexpr unsigned long stuckMainThreadMs = 20000;
constexpr QEvent::Type faultEventType = QEvent::User;

volatile int* volatile nowhere = nullptr;
volatile int zero = 0;
volatile int numerator = 7;

void segfault() { *nowhere = 1; }
void floatingPointFault() { volatile int value = numerator / zero; (void)value; }
void illegalInstruction() { __builtin_trap(); }
void abortProcess() { std::abort(); }
void throwException() { throw std::runtime_error("probe failure"); }
// Recursion that only the stack's end stops; the volatile frame keeps the compiler from
// turning it into a loop.
volatile bool keepRecursing = true;
int overflowStack(int depth)
{
    volatile char frame[1024];
    frame[0] = char(depth);
    if (!keepRecursing)
        return frame[0];
    return overflowStack(depth + 1) + frame[0];
}
void stackOverflow() { overflowStack(0); }

void segfaultOnThread()
{
    std::thread faulting(&segfault);
    faulting.join();
}

// A page of a file that was truncated after it was mapped: touching it raises SIGBUS.
void busError()
{
    FILE* file = std::tmpfile();
    const int descriptor = fileno(file);
    if (::ftruncate(descriptor, 4096) != 0)
        return;
    auto* page = static_cast<volatile char*>(
        ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0));
    if (::ftruncate(descriptor, 0) != 0)
        return;
    page[0] = 1;
}

const std::map<QByteArray, void (*)()>& faults()
{
    static const std::map<QByteArray, void (*)()> table = {
        {"segfault", &segfault},       {"fpe", &floatingPointFault},
        {"ill", &illegalInstruction},  {"abort", &abortProcess},
        {"throw", &throwException},    {"thread-segfault", &segfaultOnThread},
        {"bus", &busError},            {"stack-overflow", &stackOverflow},
    };
    return table;
}

// Faults inside its own event handler, as a broken component of the program would.
class FaultingObject : public QObject
{
public:
    explicit FaultingObject(void (*fault)()) : fault(fault) {}

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == faultEventType)
            fault();
        return QObject::event(event);
    }

private:
    void (*fault)();
};

void printLine(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

void closeTopLevelWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            widget->close();
    }
}

void prepare(VivIdarorezApplication& application)
{
    const QByteArray mode = qgetenv("VIVI_PROBE_MODE");
    const QByteArray argument = qgetenv("VIVI_PROBE_ARG");
    if (mode == "translate") {
        printLine(LangKeys::tr(argument.constData()));
        QTimer::singleShot(0, &application, &QCoreApplication::quit);
    } else if (mode == "test-devices") {
        printLine(testDevicesEnabled() ? "enabled" : "disabled");
        QTimer::singleShot(0, &application, &QCoreApplication::quit);
    } else if (mode == "close-window") {
        QTimer::singleShot(0, &closeTopLevelWindows);
    } else if (mode == "exit-code") {
        QTimer::singleShot(0, &application, [argument] {
            closeTopLevelWindows();
            QCoreApplication::exit(argument.toInt());
        });
    } else if (mode == "stuck-after-close") {
        QTimer::singleShot(0, &application, [] {
            closeTopLevelWindows();
            printLine("stuck");
            QThread::msleep(stuckMainThreadMs);
            printLine("unstuck");
        });
    } else if (mode == "fault") {
        const auto found = faults().find(argument);
        if (found == faults().end())
            std::exit(3);
        auto* faulting = new FaultingObject(found->second);
        QCoreApplication::postEvent(faulting, new QEvent(faultEventType));
    }
}

} // namespace

int main(int argc, char** argv)
{
    runProgram(argc, argv, &prepare);
}
