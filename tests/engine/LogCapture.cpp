/*
 * Keeps every Qt message in a process-wide list behind a mutex while a LogCapture lives. The
 * constructor empties the list and installs captureMessage, which appends each message and passes
 * it on to the handler it replaced. The destructor puts that handler back and empties the list.
 * Every query first takes a copy of the list through lines() and then scans the copy, so no lock
 * is held while lines are tested.
 */
#include "LogCapture.h"

#include <QTest>

#include <mutex>

namespace {

std::mutex capturedMutex;
QStringList captured;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        std::lock_guard<std::mutex> lock(capturedMutex);
        captured.append(message);
    }
    // The lock is released before forwarding, so the previous handler never runs while
    // capturedMutex is held.
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

LogCapture::LogCapture()
{
    {
        std::lock_guard<std::mutex> lock(capturedMutex);
        captured.clear();
    }
    previousHandler = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
    std::lock_guard<std::mutex> lock(capturedMutex);
    captured.clear();
}

QStringList LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(capturedMutex);
    return captured;
}

int LogCapture::count(const QString& text) const
{
    int found = 0;
    for (const QString& line : lines())
        found += line.contains(text) ? 1 : 0;
    return found;
}

int LogCapture::countEndingWith(const QString& text) const
{
    int found = 0;
    for (const QString& line : lines())
        found += line.endsWith(text) ? 1 : 0;
    return found;
}

bool LogCapture::waitFor(const QString& text, int timeoutMs, int times) const
{
    // Each poll rescans a fresh copy, so a message that appears twice counts twice; qWaitFor
    // processes events between polls.
    return QTest::qWaitFor([&] { return count(text) >= times; }, timeoutMs);
}

QString LogCapture::lineWith(const QString& text) const
{
    for (const QString& line : lines()) {
        if (line.contains(text))
            return line;
    }
    return QString();
}
