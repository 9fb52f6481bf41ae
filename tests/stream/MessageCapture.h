#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects every Qt message while it lives (process-wide handler), so a test can look for a
// log line. One at a time; messages from any thread.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();

    QStringList messages() const;
    bool contains(const QString& text) const;

private:
    QtMessageHandler previous;
};
