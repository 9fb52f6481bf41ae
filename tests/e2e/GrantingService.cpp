/*
 * Starts the granting script with the stream URL and key as its arguments, and counts logins among
 * the requests the underlying test service recorded.
 */
#include "GrantingService.h"

#include <QJsonObject>

namespace {

// Where the program sends its logins.
constexpr const char* loginPath = "/action.php";

} // namespace

GrantingService::GrantingService(const QString& controlFolder, const QString& certificatePath,
                                 const QString& keyPath)
    : service(controlFolder, certificatePath, keyPath)
{
}

bool GrantingService::start(const QString& streamUrl, const QString& streamKey, QString* error)
{
    return service.startScript(VIVI_TESTS_SOURCE_DIR "/e2e/granting_service.py", {streamUrl, streamKey}, error);
}

int GrantingService::loginRequests() const
{
    int logins = 0;
    // A request counts only when its path equals loginPath exactly.
    for (const QJsonObject& request : service.requests())
        logins += request.value("path").toString() == loginPath ? 1 : 0;
    return logins;
}
