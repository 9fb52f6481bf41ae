#pragma once

#include <QProcess>
#include <QString>

// The HTTPS test service (granting_service.py over tests/service/zuv_test_service.py) on a
// free 127.0.0.1 port, with a certificate of a throw-away authority; its logins grant the
// given RTMP destination. Behaviour is switched through files in the control folder, as the
// service reads them anew for each request. Stopped, bounded in time, when the object goes.
// Used on the test's thread.
class GrantingService
{
public:
    GrantingService(const QString& controlFolder, const QString& certificatePath, const QString& keyPath);
    ~GrantingService();

    GrantingService(const GrantingService&) = delete;
    GrantingService& operator=(const GrantingService&) = delete;

    bool start(const QString& streamUrl, const QString& streamKey, QString* error);
    // "https://127.0.0.1:<port>/"
    QString baseAddress() const;

    // "success" grants the destination, "refused" refuses every login.
    void setLoginMode(const QString& mode) const { writeControl("login-mode", mode); }
    // "not-ok" answers the version query without a version, so no update is offered.
    void setVersionMode(const QString& mode) const { writeControl("version-mode", mode); }
    // The key (32 hexadecimal digits) the login signatures are checked with.
    void setSigningKey(const QString& hex) const { writeControl("signing-key", hex); }
    // The number of login requests that reached the service.
    int loginRequests() const;

private:
    void writeControl(const QString& name, const QString& value) const;

    QString controlFolder;
    QString certificatePath;
    QString keyPath;
    QProcess process;
    int port = 0;
};
