#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A private copy of a program in a temporary folder, with the translation files and icons
// that lie beside the built program `vividarorez`. A copy is another executable file, so instances started
// from it never end (or get ended by) instances of other tests running at the same time.
// Every process started here is killed and reaped when the folder goes away.
class ProgramFolder
{
public:
    struct Options
    {
        bool withTranslations = true;
        QString configIni; // written as config.ini when not empty
    };

    ProgramFolder(const QString& builtProgram, const Options& options);
    ~ProgramFolder();

    bool isValid() const { return valid; }
    QString path() const { return directory.path(); }
    QString filePath(const QString& name) const { return directory.filePath(name); }
    QString programPath() const;

    // Starts the copy on the offscreen platform; `workingDirectory` defaults to the folder.
    // A `launcher` (a program and its arguments) runs the copy through it, for example to
    // start it as another user; it must exec the copy rather than fork it.
    QProcess* start(const QStringList& arguments = {},
                    const QProcessEnvironment& extraEnvironment = {},
                    const QString& workingDirectory = {}, const QStringList& launcher = {});

    // Lets every user write into the folder (it is private by default).
    bool openToAllUsers();

    QString logText() const;
    // Waits (bounded) until log.txt holds `count` lines containing `text`.
    bool waitForLogLine(const QString& text, int count = 1, int timeoutMs = 15000) const;
    int countLogLines(const QString& text) const;

private:
    QTemporaryDir directory;
    QString programName;
    bool valid = false;
    std::vector<std::unique_ptr<QProcess>> processes;
};

// Reads a whole file as UTF-8 text; empty when it does not exist.
QString readTextFile(const QString& path);
