/*
 * Hooks the process-wide Qt message handler while at least one LogCapture is alive. handle copies
 * each message into every live capture under one mutex and then hands it to the earlier handler,
 * and the query methods read the captured lines under that same mutex. The first capture to be
 * constructed installs the hook, and the last one to be destroyed puts the saved handler back.
 */
#include "LogCapture.h"

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// Guards the live captures and their lines together, so that a message arriving on a worker
// thread never reaches a capture that the test's thread is destroying.
std::mutex captureMutex;
// The captures alive at this moment; handle appends to each of them, so nested captures each see
// every message of their own lifetime.
std::vector<LogCapture*> liveCaptures;
// The handler in place before the first live capture, back in place after the last.
QtMessageHandler handlerBefore = nullptr;

// With no earlier handler the text goes straight to stderr, so nothing is swallowed.
void passOn(QtMsgType type, const QMessageLogContext& context, const QString& message,
            QtMessageHandler handler)
{
    if (handler)
        handler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

LogCapture::LogCapture()
{
    std::lock_guard<std::mutex> lock(captureMutex);
    // Only the first live capture installs the hook and remembers the handler it replaced; later
    // ones just join the list.
    if (liveCaptures.empty())
        handlerBefore = qInstallMessageHandler(&LogCapture::handle);
    liveCaptures.push_back(this);
}

LogCapture::~LogCapture()
{
    std::lock_guard<std::mutex> lock(captureMutex);
    // The hook stays in place while any capture remains, and the saved handler returns only when
    // the list becomes empty.
    liveCaptures.erase(std::find(liveCaptures.begin(), liveCaptures.end(), this));
    if (liveCaptures.empty())
        qInstallMessageHandler(handlerBefore);
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The earlier handler is read under the lock but called after it is released, so a handler
    // that itself logs re-enters handle without deadlocking.
    QtMessageHandler passOnTo = nullptr;
    {
        std::lock_guard<std::mutex> lock(captureMutex);
        for (LogCapture* capture : liveCaptures)
            capture->captured.append({type, message});
        passOnTo = handlerBefore;
    }
    passOn(type, context, message, passOnTo);
}

QStringList LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(captureMutex);
    QStringList texts;
    for (const Line& line : captured)
        texts.append(line.text);
    return texts;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(captureMutex);
    captured.clear();
}

// Every count variant goes through here, holding the lock for the whole scan so that a concurrent
// append is seen either completely or not at all.
template <typename Matches>
int LogCapture::countWhere(Matches matches) const
{
    std::lock_guard<std::mutex> lock(captureMutex);
    int found = 0;
    for (const Line& line : captured)
        found += matches(line) ? 1 : 0;
    return found;
}

int LogCapture::count(const QString& text) const
{
    return countWhere([&](const Line& line) { return line.text.contains(text); });
}

int LogCapture::count(QtMsgType type, const QString& text) const
{
    return countWhere([&](const Line& line) { return line.type == type && line.text.contains(text); });
}

int LogCapture::countFrom(const QString& component, const QString& text) const
{
    // The tag and the text are matched separately, so they may appear anywhere in the line;
    // component "net" only matches lines that contain "[net]".
    const QString tag = "[" + component + "]";
    return countWhere([&](const Line& line) { return line.text.contains(tag) && line.text.contains(text); });
}

int LogCapture::countFrom(QtMsgType type, const QString& component, const QString& text) const
{
    const QString tag = "[" + component + "]";
    return countWhere([&](const Line& line) {
        return line.type == type && line.text.contains(tag) && line.text.contains(text);
    });
}

int LogCapture::countEndingWith(const QString& text) const
{
    return countWhere([&](const Line& line) { return line.text.endsWith(text); });
}

QString LogCapture::lineWith(const QString& text) const
{
    std::lock_guard<std::mutex> lock(captureMutex);
    for (const Line& line : captured) {
        if (line.text.contains(text))
            return line.text;
    }
    return QString();
}

bool LogCapture::waitFor(const QString& text, int timeoutMs, int times) const
{
    // qWaitFor processes events between checks, so messages from queued work on this thread still
    // arrive. Each check rescans all captured lines, so lines logged before the call also count
    // toward `times`.
    return QTest::qWaitFor([&] { return count(text) >= times; }, timeoutMs);
}
