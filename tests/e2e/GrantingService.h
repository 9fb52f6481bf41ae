#pragma once

#include "tests/service/ZuvTestService.h"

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

    bool start(const QString& streamUrl, const QString& streamKey, QString* error);
    // "https://127.0.0.1:<port>/"
    QString baseAddress() const { return service.baseAddress(); }

    // "success" grants the destination, "refused" refuses every login.
    void setLoginMode(const QString& mode) const { service.setLoginMode(mode); }
    // "not-ok" answers the version query without a version, so no update is offered.
    void setVersionMode(const QString& mode) const { service.setVersionMode(mode); }
    // The key (32 hexadecimal digits) the login signatures are checked with.
    void setSigningKey(const QString& hex) const { service.setSigningKey(hex); }
    // The number of login requests that reached the service.
    int loginRequests() const;

private:
    ZuvTestService service;
};
