#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects every Qt message of the process while it exists, so that tests can look for the
// log lines of the code under test; each message is still passed on to the handler that was
// installed before. Messages may come from any thread; the object is made and destroyed on
// the test's thread. Several may live at once (a fixture's and a test's own); each sees the
// messages of its own lifetime.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The message texts, oldest first.
    QStringList lines() const;
    void clear();

    int count(const QString& text) const;
    int count(QtMsgType type, const QString& text) const;
    // Lines of one component (tagged "[component]" by the logger) that contain `text`.
    int countFrom(const QString& component, const QString& text) const;
    int countFrom(QtMsgType type, const QString& component, const QString& text) const;
    int countEndingWith(const QString& text) const;
    bool contains(const QString& text) const { return count(text) > 0; }
    // The first line that contains `text`, or an empty string.
    QString lineWith(const QString& text) const;

    // Processes events until a line containing `text` has been seen `times` times; false
    // when that has not happened within `timeoutMs`.
    bool waitFor(const QString& text, int timeoutMs, int times = 1) const;

private:
    struct Line
    {
        QtMsgType type;
        QString text;
    };

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    template <typename Matches>
    int countWhere(Matches matches) const;

    QList<Line> captured;
};
