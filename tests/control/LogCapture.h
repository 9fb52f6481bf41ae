#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Collects every Qt message while it exists, from any thread, and still passes each one to
// the handler that was installed before. One at a time per process.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines of one component ("[StreamManager] ...") at one level that contain `text`.
    int count(QtMsgType type, const QString& component, const QString& text) const;
    int count(const QString& component, const QString& text) const;
    QStringList lines() const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    struct Line
    {
        QtMsgType type;
        QString text;
    };

    mutable std::mutex linesMutex;
    QList<Line> captured;
    QtMessageHandler previousHandler;
};
