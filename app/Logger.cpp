/*
 * Each method starts a Qt message at its level and writes the timestamp and bracketed component
 * name first, so the caller's text follows that prefix. The message then goes through whatever
 * handler is installed.
 */
#include "app/Logger.h"

#include <QDateTime>
#include <QMessageLogger>

Logger::Logger(const QString& name)
    : name(name)
{
}

QDebug Logger::info() const
{
    return withPrefix(QMessageLogger().info());
}

QDebug Logger::warning() const
{
    return withPrefix(QMessageLogger().warning());
}

QDebug Logger::critical() const
{
    return withPrefix(QMessageLogger().critical());
}

QDebug Logger::withPrefix(QDebug stream) const
{
    // noquote keeps the name from being quoted. QDebug puts a space between items, which gives
    // "dd.MM.yyyy hh:mm:ss.zzz [Name] text".
    stream.noquote() << QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss.zzz")
                     << " [" + name + "]";
    return stream;
}
