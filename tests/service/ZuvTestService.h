#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// The HTTPS stand-in for the web service (zuv_test_service.py), run as a child process on a
// free 127.0.0.1 port for one test. Its behaviour is switched through files in its control
// folder; every request that reached a handler can be read back. Stopped, within a bounded
// time, when this object goes. Used on the test's thread.
class ZuvTestService
{
public:
    ZuvTestService(const QString& controlFolder, const QString& certificatePath,
                   const QString& keyPath);
    ~ZuvTestService();

    ZuvTestService(const ZuvTestService&) = delete;
    ZuvTestService& operator=(const ZuvTestService&) = delete;

    // Starts the service and waits for its port; on failure returns false with a reason.
    bool start(QString* error);
    // The same with a script that wraps the service: it takes `leadingArguments` first, then
    // the service's own arguments.
    bool startScript(const QString& scriptPath, const QStringList& leadingArguments, QString* error);

    // "https://127.0.0.1:<port>/", the base address the client is pointed at.
    QString baseAddress() const;

    void setLoginMode(const QString& mode) const { writeControl("login-mode", mode); }
    void setVersionMode(const QString& mode) const { writeControl("version-mode", mode); }
    void setSigningKey(const QString& hex) const { writeControl("signing-key", hex); }
    void setGather(int count) const { writeControl("gather", QString::number(count)); }
    // The wait that login mode "exhausted" reports, in seconds.
    void setLoginTimeLeft(int seconds) const { writeControl("time-left", QString::number(seconds)); }
    // The version that version mode "ok" names as the latest.
    void setLatestVersion(const QString& version) const { writeControl("latest-version", version); }

    // The requests that reached a handler, oldest first, as the service recorded them.
    QList<QJsonObject> requests() const;

private:
    void writeControl(const QString& name, const QString& value) const;

    QString controlFolder;
    QString certificatePath;
    QString keyPath;
    QProcess process;
    int port = 0;
};
