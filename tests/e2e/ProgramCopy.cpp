/*
 * Builds a runnable copy of the program in a temporary folder, then starts, watches and ends it as
 * a child process. The constructor copies the executable, the icons and every translation, then
 * marks the copy executable. valid stays false if any step fails. Config and log files are read
 * from the folder anew on each call. A process can be started again once the previous one has
 * ended.
 */
#include "ProgramCopy.h"

#include "tests/support/LogLines.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {

constexpr const char* programName = "vividarorez";
constexpr int startTimeoutMs = 10000;
// A killed process is reaped at once; the bound guards against a stuck kernel call.
constexpr int killTimeoutMs = 5000;
constexpr int pollMs = 100;

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QStringList files = QDir(from).entryList(QDir::Files);
    for (const QString& name : files) {
        if (!QFile::copy(from + "/" + name, to + "/" + name))
            return false;
    }
    return true;
}

} // namespace

ProgramCopy::ProgramCopy(const QString& builtProgramDir)
{
    if (!folder.isValid())
        return;
    const QDir built(builtProgramDir);
    // Each && stops at the first failed step, so later copies are skipped once valid is false.
    valid = QFile::copy(built.filePath(programName), folder.filePath(programName))
            && copyFolder(built.filePath("icons"), folder.filePath("icons"));
    for (const QString& translation : built.entryList({"*.qm"}, QDir::Files))
        valid = valid && QFile::copy(built.filePath(translation), folder.filePath(translation));
    // Owner read, write and execute, and nothing for group or others.
    valid = valid && QFile::setPermissions(folder.filePath(programName),
                                           QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

ProgramCopy::~ProgramCopy()
{
    // Killing in the destructor body, before any member is destroyed, keeps the process from
    // running on while its temporary folder is removed.
    if (process && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(killTimeoutMs);
    }
}

bool ProgramCopy::writeConfig(const QString& iniText)
{
    QFile file(folder.filePath("config.ini"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = iniText.toUtf8();
    // True only when every byte was written; the file is truncated first, so no part of an older
    // config remains.
    return file.write(bytes) == bytes.size();
}

QString ProgramCopy::configText() const
{
    return readText(folder.filePath("config.ini"));
}

QString ProgramCopy::logText() const
{
    return readText(folder.filePath("log.txt"));
}

int ProgramCopy::countLogLines(const QString& text) const
{
    return countLinesContaining(logText(), text);
}

bool ProgramCopy::waitForLogLines(const QString& text, int count, int timeoutMs) const
{
    // The lambda rereads log.txt on every poll.
    return waitForLinesContaining([this] { return logText(); }, text, count, timeoutMs, pollMs);
}

bool ProgramCopy::start(const QString& displayName, const QProcessEnvironment& extra)
{
    // Refuses while a process runs; a finished one is replaced by a new QProcess.
    if (process && process->state() != QProcess::NotRunning)
        return false;
    process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tests themselves run on the offscreen platform; the program gets a real X display.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", displayName);
    // Inserted last, so the extra variables override the platform and display set above.
    environment.insert(extra);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(folder.path());
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Output and errors of every start go to one output.txt in append mode, so a restart keeps the
    // earlier run's lines.
    process->setStandardOutputFile(folder.filePath("output.txt"), QIODevice::Append);
    process->start(folder.filePath(programName), {"--test-devices"});
    return process->waitForStarted(startTimeoutMs);
}

qint64 ProgramCopy::pid() const
{
    return process ? process->processId() : 0;
}

bool ProgramCopy::isRunning() const
{
    return process && process->state() != QProcess::NotRunning;
}

bool ProgramCopy::waitForEnd(int timeoutMs)
{
    // True at once when no process was started or it has already ended.
    return !process || process->state() == QProcess::NotRunning || process->waitForFinished(timeoutMs);
}

int ProgramCopy::exitCode() const
{
    // -1 here and CrashExit below stand for a copy that was never started.
    return process ? process->exitCode() : -1;
}

QProcess::ExitStatus ProgramCopy::exitStatus() const
{
    return process ? process->exitStatus() : QProcess::CrashExit;
}
