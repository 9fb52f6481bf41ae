#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Collects every Qt message of the process while it exists (from any thread), so tests can
// check the capture's log lines. One at a time.
class LogCollector
{
public:
    LogCollector();
    ~LogCollector();

    QStringList lines() const;
    // Lines that contain the text, with their level word in front ("WARNING: ...").
    int count(const QString& text) const;
    int count(const QString& level, const QString& text) const;
    bool contains(const QString& text) const { return count(text) > 0; }
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    mutable std::mutex mutex;
    QStringList collected;
    QtMessageHandler previous;
};
