/*
 * parseLoginReply keeps only the body's first line and parses it as JSON. An object with an
 * "errors" field goes to refused, and any other object goes to granted. Every failure path returns
 * a default LoginReply, whose outcome is Failed. Only the text returned by maskStreamKey is
 * logged.
 */
#include "service/LoginReply.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace {

constexpr const char* attemptsExhaustedError = "auth attempts exhausted";

QString firstLine(const QByteArray& body)
{
    const int end = body.indexOf('\n');
    // Trimming also drops a trailing "\r" from a CRLF body, which would otherwise break the JSON
    // parse.
    return QString::fromUtf8(end < 0 ? body : body.left(end)).trimmed();
}

LoginReply failed()
{
    return LoginReply();
}

LoginReply refused(const QJsonObject& object, const QString& loggableLine)
{
    qInfo() << "Login error:" << loggableLine;
    // Any other error text, or an "errors" value that is not a string, is a plain failure.
    if (object.value("errors").toString() != attemptsExhaustedError)
        return failed();
    LoginReply reply;
    reply.outcome = LoginReply::Outcome::AttemptsExhausted;
    if (!object.contains("timeLeftSeconds"))
        qInfo() << "Expecting a filed" << "timeLeftSeconds" << "got" << loggableLine;
    // Going through QVariant converts both a number and a numeric string; a missing or non-numeric
    // value yields 0.
    reply.timeLeftSeconds = object.value("timeLeftSeconds").toVariant().toInt();
    return reply;
}

LoginReply granted(const QJsonObject& object, const QString& loggableLine)
{
    for (const char* field : {"streamKey", "streamUrl"}) {
        if (!object.value(field).isString()) {
            qInfo() << loggableLine << "expecting a" << field << "field";
            return failed();
        }
    }
    LoginReply reply;
    reply.outcome = LoginReply::Outcome::Success;
    reply.streamKey = object.value("streamKey").toString();
    reply.streamUrl = object.value("streamUrl").toString();
    qInfo() << "Received a stream URL" << reply.streamUrl;
    return reply;
}

} // namespace

LoginReply parseLoginReply(const QByteArray& body)
{
    const QString line = firstLine(body);
    const QString loggableLine = maskStreamKey(line);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qInfo() << loggableLine << "json parse error" << error.errorString();
        return failed();
    }
    if (!document.isObject()) {
        qInfo() << loggableLine << "expecting a json object";
        return failed();
    }
    const QJsonObject object = document.object();
    if (object.contains("errors"))
        return refused(object, loggableLine);
    return granted(object, loggableLine);
}

QString maskStreamKey(const QString& text)
{
    static const QRegularExpression streamKeyValue(
        R"(("streamKey"\s*:\s*)("(?:[^"\\]|\\.)*"?|[^,}\s]+))");
    QString masked = text;
    return masked.replace(streamKeyValue, R"(\1"***")");
}
