/*
 * Counts lines of a text that contain a substring, and polls a caller-supplied reader until enough
 * such lines appear or a deadline passes.
 */
#include "LogLines.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

int countLinesContaining(const QString& text, const QString& wanted)
{
    int count = 0;
    for (const QString& line : text.split('\n')) {
        if (line.contains(wanted))
            ++count;
    }
    return count;
}

bool waitForLinesContaining(const std::function<QString()>& readText, const QString& wanted,
                            int count, int timeoutMs, int pollMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The text is read and checked before the deadline is, so a timeout of 0 still succeeds when
    // the lines are already there.
    while (countLinesContaining(readText(), wanted) < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
    return true;
}
