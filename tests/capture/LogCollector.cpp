/*
 * Captures Qt messages by installing a static handler that appends "LEVEL: message" lines to the
 * one live collector, and restores the previous handler on destruction.
 */
#include "LogCollector.h"

#include "app/LogSink.h"

namespace {

// The handler is a plain function with no context, so it reaches the live instance through this
// pointer.
LogCollector* active = nullptr;

} // namespace

LogCollector::LogCollector()
{
    active = this;
    previous = qInstallMessageHandler(&LogCollector::handle);
}

LogCollector::~LogCollector()
{
    qInstallMessageHandler(previous);
    active = nullptr;
}

QStringList LogCollector::lines() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return collected;
}

int LogCollector::count(const QString& text) const
{
    std::lock_guard<std::mutex> lock(mutex);
    int found = 0;
    for (const QString& line : collected)
        found += line.contains(text) ? 1 : 0;
    return found;
}

int LogCollector::count(const QString& level, const QString& text) const
{
    std::lock_guard<std::mutex> lock(mutex);
    int found = 0;
    for (const QString& line : collected)
        found += line.startsWith(level + ":") && line.contains(text) ? 1 : 0;
    return found;
}

void LogCollector::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    collected.clear();
}

void LogCollector::handle(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (!active)
        return;
    std::lock_guard<std::mutex> lock(active->mutex);
    active->collected.append(logLevelWord(type) + ": " + message);
}
