#include "GrantingService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// Bounds the service's start (Python start-up, binding a port) and its stop.
constexpr int startTimeoutMs = 15000;
constexpr int stopTimeoutMs = 5000;
// The service ends by itself after this long, should a crashed test leave it behind.
constexpr const char* lifetimeSeconds = "600";

} // namespace

GrantingService::GrantingService(const QString& controlFolder, const QString& certificatePath,
                                 const QString& keyPath)
    : controlFolder(controlFolder)
    , certificatePath(certificatePath)
    , keyPath(keyPath)
{
}

GrantingService::~GrantingService()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Closing its input is the service's signal to end; killing is the fallback.
    process.closeWriteChannel();
    if (!process.waitForFinished(stopTimeoutMs)) {
        process.kill();
        process.waitForFinished(stopTimeoutMs);
    }
}

bool GrantingService::start(const QString& streamUrl, const QString& streamKey, QString* error)
{
    QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty()) {
        *error = "python3 not found";
        return false;
    }
    process.setStandardErrorFile(QDir(controlFolder).filePath("service.log"));
    process.start(python, {VIVI_TESTS_SOURCE_DIR "/e2e/granting_service.py", streamUrl, streamKey, "--cert",
                           certificatePath, "--key", keyPath, "--control", controlFolder, "--lifetime",
                           lifetimeSeconds});
    QDeadlineTimer deadline(startTimeoutMs);
    while (!process.canReadLine() && !deadline.hasExpired()) {
        if (!process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    }
    const QByteArray line = process.readLine().trimmed();
    if (!line.startsWith("PORT ")) {
        *error = "the test service did not start: " + process.errorString() + " " + QString::fromUtf8(line);
        return false;
    }
    port = line.mid(5).toInt();
    return port > 0;
}

QString GrantingService::baseAddress() const
{
    return QString("https://127.0.0.1:%1/").arg(port);
}

int GrantingService::loginRequests() const
{
    QFile file(QDir(controlFolder).filePath("requests.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromUtf8(file.readAll()).count("\"path\": \"/action.php\"");
}

void GrantingService::writeControl(const QString& name, const QString& value) const
{
    QFile file(QDir(controlFolder).filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(value.toUtf8());
}
