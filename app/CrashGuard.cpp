/*
 * Joins the fatal-signal guard to the dump writer. install registers unhandledExceptionFilter,
 * which hands each fault to writeMiniDump. writeMiniDump logs before and after writing, through
 * the signal-safe log writer only.
 */
#include "app/CrashGuard.h"

#include "app/LogSink.h"
#include "platform/process/CrashDumpWriter.h"
#include "platform/process/FatalSignalGuard.h"

namespace CrashGuard {

void install()
{
    FatalSignalGuard::install(&unhandledExceptionFilter);
}

void writeMiniDump(const CrashDescription* crash)
{
    writeLogLineSignalSafe(QtInfoMsg, "Exception!");
    // Used when crash is null, so the writer always receives a description to read.
    const CrashDescription unknown;
    // Each result the writer reports gets its own log line and level.
    switch (CrashDumpWriter::write(dumpFileName, crash ? *crash : unknown)) {
    case CrashDumpWriter::Result::Written:
        writeLogLineSignalSafe(QtInfoMsg, "Minidump created");
        break;
    case CrashDumpWriter::Result::CreateFailed:
        writeLogLineSignalSafe(QtCriticalMsg, "CreateFile failed");
        break;
    case CrashDumpWriter::Result::WriteFailed:
        writeLogLineSignalSafe(QtCriticalMsg, "MiniDumpWriteDump failed");
        break;
    }
}

void unhandledExceptionFilter(const CrashDescription& crash)
{
    writeMiniDump(&crash);
}

} // namespace CrashGuard
