/*
 * Runs the process log: a Qt message handler that opens the file on its first message and appends
 * one line per message under one mutex. It also provides a writer for fatal-signal handlers. The
 * path and the open descriptor are copied into plain globals, so the signal path needs only open,
 * write and close. setLogFilePath closes the current file, so the next message reopens the file at
 * the new path. Until installLogHandler runs, signal-time lines go to standard error.
 */
#include "app/LogSink.h"

#include "platform/process/SignalSafeWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <atomic>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

// file and stream are both null until the first message, and again after setLogFilePath.
struct LogSink
{
    std::mutex mutex;
    std::unique_ptr<QFile> file;
    std::unique_ptr<QTextStream> stream;
    QString pathOverride;
};

// Lives until static destruction, which flushes and closes the file at process exit.
LogSink& sink()
{
    static LogSink instance;
    return instance;
}

// What a fatal-signal handler needs to reach the log without Qt: the log's path, encoded
// ahead of time, and the descriptor of the open file (-1 while no file is open).
constexpr size_t signalSafePathBytes = 4096;
// Holds the encoded path with its terminating zero; it is read only while signalSafePathSet is
// true.
char signalSafePath[signalSafePathBytes];
std::atomic<bool> signalSafePathSet{false};
std::atomic<int> openLogDescriptor{-1};

// Bounds how long a crash report waits for a log line that another thread is writing.
constexpr int signalSafeLockAttempts = 50;
// 50 attempts of 2 ms each bound the wait to about 100 ms.
constexpr long signalSafeLockPauseNs = 2 * 1000 * 1000;

QString logFilePath(const LogSink& s)
{
    if (!s.pathOverride.isEmpty())
        return s.pathOverride;
    return QCoreApplication::applicationDirPath() + "/log.txt";
}

void rememberPathForSignals(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // Cleared first, so a signal arriving during the copy sees no path and writes to standard
    // error.
    signalSafePathSet.store(false);
    // An encoded path of 4096 bytes or more leaves no room for the terminator. Such a path is
    // dropped, and signal lines then go to standard error.
    if (encoded.size() >= int(signalSafePathBytes))
        return;
    // The +1 copies the zero that QByteArray keeps after its data.
    std::memcpy(signalSafePath, encoded.constData(), size_t(encoded.size()) + 1);
    signalSafePathSet.store(true);
}

const char* levelWordText(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "DEBUG";
    case QtWarningMsg: return "WARNING";
    case QtCriticalMsg: return "ERROR";
    case QtFatalMsg: return "FATAL";
    case QtInfoMsg: return "INFO";
    }
    // Any value outside the five known types gets an empty level word.
    return "";
}

bool tryLockForAWhile(std::mutex& mutex)
{
    for (int attempt = 0; attempt < signalSafeLockAttempts; ++attempt) {
        // try_lock, not lock: the faulting thread may already hold this mutex, and lock would then
        // never return.
        if (mutex.try_lock())
            return true;
        // nanosleep is async-signal-safe, unlike the sleeps of std::this_thread.
        const timespec pause {0, signalSafeLockPauseNs};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

} // namespace

QString logLevelWord(QtMsgType type)
{
    return QString::fromLatin1(levelWordText(type));
}

void installLogHandler()
{
    {
        LogSink& s = sink();
        std::lock_guard<std::mutex> lock(s.mutex);
        rememberPathForSignals(logFilePath(s));
    }
    qInstallMessageHandler(logMessageHandler);
}

void setLogFilePath(const QString& path)
{
    LogSink& s = sink();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pathOverride = path;
    // Reset before the file closes, so the signal path stops using this descriptor and opens the
    // path itself instead.
    openLogDescriptor.store(-1);
    s.stream.reset();
    s.file.reset();
    rememberPathForSignals(logFilePath(s));
}

void logMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    LogSink& s = sink();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.file) {
        s.file = std::make_unique<QFile>(logFilePath(s));
        s.file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        s.stream = std::make_unique<QTextStream>(s.file.get());
        s.stream->setCodec("UTF-8");
        // handle() is -1 when the open failed, and the signal path then opens the path on its own.
        openLogDescriptor.store(s.file->handle());
    }
    *s.stream << '\t' << logLevelWord(type) << ":\t" << message << Qt::endl;
}

void writeLogLineSignalSafe(QtMsgType type, const char* message) noexcept
{
    // Before installLogHandler no path is set, so the line goes to standard error.
    if (!signalSafePathSet.load()) {
        SignalSafeWriter(STDERR_FILENO).text(message).text("\n");
        return;
    }
    std::mutex& mutex = sink().mutex;
    // The line is written even without the lock; locked only decides the leading newline and the
    // unlock.
    const bool locked = tryLockForAWhile(mutex);
    int descriptor = openLogDescriptor.load();
    bool ownDescriptor = false;
    if (descriptor < 0) {
        // O_APPEND places each write at the current end, after anything the handler has written.
        descriptor = ::open(signalSafePath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        ownDescriptor = true;
    }
    if (descriptor >= 0) {
        SignalSafeWriter line(descriptor);
        // Another thread may be partway through a line, so a newline first puts this one on a line
        // of its own.
        if (!locked)
            line.text("\n");
        line.text("\t").text(levelWordText(type)).text(":\t").text(message).text("\n");
        // Only a descriptor opened here is closed; the sink's descriptor belongs to its QFile.
        if (ownDescriptor)
            ::close(descriptor);
    }
    if (locked)
        mutex.unlock();
}
