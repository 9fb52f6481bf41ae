/*
 * Builds a throwaway folder holding a copy of the built program with its permissions, the build
 * folder's icons, optionally its translations, and a given config file. The copy is then started
 * as child processes and its log is read back. Every started process stays owned by the folder and
 * is killed when the folder is destroyed. Log reads go through readTextFile, which gives empty
 * text for a missing file, so polling before the log exists does no harm.
 */
#include "ProgramFolder.h"

#include "tests/support/LogLines.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// Bounds the reaping of a process that a test left running.
constexpr int killWaitMs = 5000;
// Interval between log reads while waiting for a line.
constexpr int logPollMs = 20;

bool copyFile(const QString& from, const QString& to)
{
    return QFile::copy(from, to);
}

} // namespace

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

ProgramFolder::ProgramFolder(const QString& builtProgram, const Options& options)
    : programName(QFileInfo(builtProgram).fileName())
{
    // Without a temporary directory nothing is copied or written.
    if (!directory.isValid())
        return;
    // Translations and icons come from the program's own build folder.
    const QDir builtDir(VIVI_APP_DIR);
    valid = copyFile(builtProgram, programPath());
    // The copy takes the built program's permissions, execute bits included.
    QFile::setPermissions(programPath(), QFile::permissions(builtProgram));
    if (options.withTranslations) {
        for (const QString& name : builtDir.entryList({"*.qm"}, QDir::Files))
            valid = valid && copyFile(builtDir.filePath(name), filePath(name));
    }
    QDir(path()).mkdir("icons");
    const QDir icons(builtDir.filePath("icons"));
    // Icon copies are not checked, so missing icons never make the folder invalid.
    for (const QString& name : icons.entryList({"*.png"}, QDir::Files))
        copyFile(icons.filePath(name), filePath("icons/" + name));
    // An empty configIni writes no file, so the program starts without settings. Otherwise valid
    // holds only if every byte was written.
    if (!options.configIni.isEmpty()) {
        QFile config(filePath("config.ini"));
        valid = valid && config.open(QIODevice::WriteOnly)
            && config.write(options.configIni.toUtf8()) == options.configIni.toUtf8().size();
    }
}

ProgramFolder::~ProgramFolder()
{
    // A running process is killed and reaped, waiting at most killWaitMs each. This happens in the
    // destructor body, before the members, the temporary directory among them, are destroyed.
    for (const auto& process : processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(killWaitMs);
        }
    }
}

QString ProgramFolder::programPath() const
{
    return directory.filePath(programName);
}

QProcess* ProgramFolder::start(const QStringList& arguments,
                               const QProcessEnvironment& extraEnvironment,
                               const QString& workingDirectory, const QStringList& launcher)
{
    // processes owns the QProcess, so the returned raw pointer stays valid for the folder's
    // lifetime.
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // offscreen lets the program open windows without a display. extraEnvironment is inserted
    // afterwards, so it can override this and any system variable.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert(extraEnvironment);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(workingDirectory.isEmpty() ? path() : workingDirectory);
    // With a launcher, its first item is what runs and the rest go before the program path;
    // {"tool", "-x"} runs tool -x followed by the program and its arguments.
    if (launcher.isEmpty())
        process->start(programPath(), arguments);
    else
        process->start(launcher.first(), launcher.mid(1) + QStringList {programPath()} + arguments);
    // A failure to start is not reported here; such a process reads as not running.
    process->waitForStarted(killWaitMs);
    processes.push_back(std::move(process));
    return processes.back().get();
}

bool ProgramFolder::openToAllUsers()
{
    // Read, write and execute for owner, group and others, the same as mode 0777, applied to the
    // folder itself only.
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
        | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    return QFile::setPermissions(path(), everyone);
}

QString ProgramFolder::logText() const
{
    return readTextFile(filePath("log.txt"));
}

int ProgramFolder::countLogLines(const QString& text) const
{
    return countLinesContaining(logText(), text);
}

bool ProgramFolder::waitForLogLine(const QString& text, int count, int timeoutMs) const
{
    // logText is passed as a callable so each poll reads the file anew, every logPollMs.
    return waitForLinesContaining([this] { return logText(); }, text, count, timeoutMs, logPollMs);
}
