#pragma once

#include <QString>
#include <QtGlobal>

// The one log of the process: "log.txt" beside the executable. Every Qt message, from any
// thread, becomes one line: tab, level word, ":\t", message. One mutex serialises all writes.

void installLogHandler();
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// The level word written for a Qt message type ("ERROR" for critical).
QString logLevelWord(QtMsgType type);

// Where the log goes; by default "<appdir>/log.txt". Tests point it elsewhere before the
// first message. Takes effect for the next file opened.
void setLogFilePath(const QString& path);
