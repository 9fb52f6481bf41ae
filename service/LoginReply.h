#pragma once

#include <QByteArray>
#include <QString>

// What the service's answer to a login means. Only the body's first line counts; it must be a
// JSON object carrying either "errors" or both "streamKey" and "streamUrl". Reading the reply
// logs what went wrong, with any stream key in the logged text masked. Used on the main thread.
struct LoginReply
{
    enum class Outcome { Success, Failed, AttemptsExhausted };

    Outcome outcome = Outcome::Failed;
    QString streamKey;
    QString streamUrl;
    int timeLeftSeconds = 0;
};

LoginReply parseLoginReply(const QByteArray& body);

// The text with the value of every "streamKey" field replaced, so a reply can be logged without
// handing the stream key to whoever reads log.txt. Works on broken JSON as well.
QString maskStreamKey(const QString& text);
