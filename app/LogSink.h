#pragma once

#include <QString>
#include <QtGlobal>

// The one log of the process: "log.txt" beside the executable. Every Qt message, from any
// thread, becomes one line: tab, level word, ":\t", message. One mutex serialises all writes.

void installLogHandler();
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// The level word written for a Qt message type ("ERROR" for critical).
QString logLevelWord(QtMsgType type);

// Writes one line in the usual format from a fatal-signal handler, using only
// async-signal-safe calls. The sink's mutex may be held by the thread that faulted, so it is
// only tried for a short while; when it stays busy the line starts on a fresh line of its own.
// Before installLogHandler the line goes to standard error, as Qt's default output would.
void writeLogLineSignalSafe(QtMsgType type, const char* message) noexcept;

// Where the log goes; by default "<appdir>/log.txt". Tests point it elsewhere before the
// first message. Takes effect for the next file opened.
void setLogFilePath(const QString& path);
