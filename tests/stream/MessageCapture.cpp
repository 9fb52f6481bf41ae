/*
 * Installs captureMessage as the process-wide Qt message handler while a MessageCapture lives, and
 * restores the previous handler on destruction. The text of every message, of any type, goes into
 * one mutex-guarded list; the constructor clears that list and messages() copies it out.
 */
#include "MessageCapture.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex capturedMutex;
QStringList captured;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker lock(&capturedMutex);
    captured.append(message);
}

} // namespace

MessageCapture::MessageCapture()
{
    {
        QMutexLocker lock(&capturedMutex);
        captured.clear();
    }
    previous = qInstallMessageHandler(captureMessage);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(previous);
}

QStringList MessageCapture::messages() const
{
    QMutexLocker lock(&capturedMutex);
    return captured;
}

bool MessageCapture::contains(const QString& text) const
{
    for (const QString& message : messages()) {
        if (message.contains(text))
            return true;
    }
    return false;
}
