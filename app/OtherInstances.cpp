/*
 * Ends other running copies by starting this executable again as a child with the terminator's
 * arguments, then waiting for that child. The command line built here is only logged; QProcess
 * receives the program and the arguments separately.
 */
#include "app/OtherInstances.h"

#include "platform/process/InstanceTerminator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QProcess>

namespace OtherInstances {

namespace {

// Bounds the wait for the terminator; a hung terminator is killed when this step ends.
constexpr int terminatorTimeoutMs = 30000;

QString quotedWhenNeeded(const QString& argument)
{
    // Text with no space and no quote passes unchanged. An empty argument is quoted so that it
    // remains visible. Examples: say hi becomes "say hi", and a"b becomes "a\"b".
    if (!argument.contains(' ') && !argument.contains('"') && !argument.isEmpty())
        return argument;
    QString quoted = argument;
    quoted.replace('"', "\\\"");
    return '"' + quoted + '"';
}

QString commandLine(const QString& program, const QStringList& arguments)
{
    QStringList pieces {quotedWhenNeeded(program)};
    for (const QString& argument : arguments)
        pieces << quotedWhenNeeded(argument);
    return pieces.join(' ');
}

} // namespace

QString executableFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

void endAll()
{
    const QString ownPid = QString::number(QCoreApplication::applicationPid());
    qInfo() << executableFileName() << ownPid;
    const QString program = QCoreApplication::applicationFilePath();
    // The arguments are built from this process's own pid.
    const QStringList arguments = InstanceTerminator::arguments(QCoreApplication::applicationPid());
    qInfo() << commandLine(program, arguments);
    QProcess terminator;
    terminator.start(program, arguments, QIODevice::ReadWrite);
    // The result of the wait is ignored. If the child still runs, QProcess's destructor kills it
    // when the function returns.
    terminator.waitForFinished(terminatorTimeoutMs);
}

} // namespace OtherInstances
