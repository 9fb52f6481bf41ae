/*
 * Installs a process-wide Qt message handler for the lifetime of a LogCapture and records each
 * message with its level. The static handler reaches the object through an atomic pointer, appends
 * under a mutex, then forwards the message to the handler it replaced, or to stderr if there was
 * none. count and lines read the records under the same mutex.
 */
#include "LogCapture.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<LogCapture*> activeCapture{nullptr};

} // namespace

LogCapture::LogCapture()
{
    activeCapture.store(this);
    previousHandler = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
    activeCapture.store(nullptr);
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    LogCapture* capture = activeCapture.load();
    // With no active capture, the message is neither recorded nor forwarded.
    if (!capture)
        return;
    {
        std::lock_guard<std::mutex> lock(capture->linesMutex);
        capture->captured.append({type, message});
    }
    // The lock scope has ended, so the previous handler runs without the mutex held.
    if (capture->previousHandler)
        capture->previousHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(message));
}

int LogCapture::count(QtMsgType type, const QString& component, const QString& text) const
{
    // A line matches when it holds the bracketed tag and the text anywhere. For example, component
    // "StreamManager" matches "[StreamManager] ..." lines, and only at the given level.
    const QString tag = "[" + component + "]";
    std::lock_guard<std::mutex> lock(linesMutex);
    int matches = 0;
    for (const Line& line : captured) {
        if (line.type == type && line.text.contains(tag) && line.text.contains(text))
            ++matches;
    }
    return matches;
}

int LogCapture::count(const QString& component, const QString& text) const
{
    const QString tag = "[" + component + "]";
    std::lock_guard<std::mutex> lock(linesMutex);
    int matches = 0;
    for (const Line& line : captured) {
        if (line.text.contains(tag) && line.text.contains(text))
            ++matches;
    }
    return matches;
}

QStringList LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(linesMutex);
    QStringList texts;
    for (const Line& line : captured)
        texts.append(line.text);
    return texts;
}
