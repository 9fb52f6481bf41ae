#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The real program as a user installs it: a copy of the built executable in a temporary
// folder with its translations, icons and a config.ini written by the test, started on an X
// display. A copy is another executable file, so it never ends (or is ended by) the
// instances of other tests. A running copy is killed when the object goes. Used on the
// test's thread.
class ProgramCopy
{
public:
    // `builtProgramDir` holds the built program, its *.qm files and icons/.
    explicit ProgramCopy(const QString& builtProgramDir);
    ~ProgramCopy();

    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    bool isValid() const { return valid; }
    QString path() const { return folder.path(); }
    QString filePath(const QString& name) const { return folder.filePath(name); }

    bool writeConfig(const QString& iniText);
    QString configText() const;
    QString logText() const;
    int countLogLines(const QString& text) const;
    // Waits (bounded) until log.txt holds at least `count` lines that contain `text`.
    bool waitForLogLines(const QString& text, int count, int timeoutMs) const;

    // Starts the copy with "--test-devices" on the display, with the extra environment.
    bool start(const QString& displayName, const QProcessEnvironment& extra = {});
    qint64 pid() const;
    bool isRunning() const;
    // Waits (bounded) for the end of the process; false when it still runs.
    bool waitForEnd(int timeoutMs);
    int exitCode() const;
    QProcess::ExitStatus exitStatus() const;

private:
    QTemporaryDir folder;
    bool valid = false;
    std::unique_ptr<QProcess> process;
};
