#pragma once

#include <QString>
#include <QStringList>

// Collects every Qt message of the process while it exists (the previous handler still gets
// them), so that tests can look for the engine's log lines. Messages may come from any
// thread; one object at a time, made and destroyed on the test's thread.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    int count(const QString& text) const;
    int countEndingWith(const QString& text) const;
    bool contains(const QString& text) const { return count(text) > 0; }
    // Processes events until a line containing `text` has been seen `times` times; false
    // when that has not happened within `timeoutMs`.
    bool waitFor(const QString& text, int timeoutMs, int times = 1) const;
    // The first line that contains `text`, or an empty string.
    QString lineWith(const QString& text) const;
};
