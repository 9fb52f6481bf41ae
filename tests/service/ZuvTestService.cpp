#include "ZuvTestService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

// Bounds the service's start (Python start-up and binding a port) and its stop.
constexpr int startTimeoutMs = 15000;
constexpr int stopTimeoutMs = 5000;
// The service ends by itself after this long, should a crashed test leave it behind.
constexpr const char* serviceLifetimeSeconds = "600";

} // namespace

ZuvTestService::ZuvTestService(const QString& controlFolder, const QString& certificatePath,
                               const QString& keyPath)
    : controlFolder(controlFolder)
    , certificatePath(certificatePath)
    , keyPath(keyPath)
{
}

ZuvTestService::~ZuvTestService()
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

bool ZuvTestService::start(QString* error)
{
    return startScript(VIVI_TESTS_SOURCE_DIR "/service/zuv_test_service.py", {}, error);
}

bool ZuvTestService::startScript(const QString& scriptPath, const QStringList& leadingArguments,
                                 QString* error)
{
    // The system's interpreter (installed with the test tools) starts fastest; any other
    // python3 on the search path will do.
    QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty()) {
        *error = "python3 not found";
        return false;
    }
    process.setStandardErrorFile(QDir(controlFolder).filePath("service.log"));
    process.start(python, QStringList{scriptPath} + leadingArguments
                              + QStringList{"--cert", certificatePath, "--key", keyPath, "--control",
                                            controlFolder, "--lifetime", serviceLifetimeSeconds});
    QDeadlineTimer deadline(startTimeoutMs);
    while (!process.canReadLine() && !deadline.hasExpired()) {
        if (!process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    }
    const QByteArray line = process.readLine().trimmed();
    if (!line.startsWith("PORT ")) {
        *error = "the test service did not start: " + process.errorString() + " "
                 + QString::fromUtf8(line);
        return false;
    }
    port = line.mid(5).toInt();
    return port > 0;
}

QString ZuvTestService::baseAddress() const
{
    return QString("https://127.0.0.1:%1/").arg(port);
}

QList<QJsonObject> ZuvTestService::requests() const
{
    QList<QJsonObject> requests;
    QFile file(QDir(controlFolder).filePath("requests.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return requests;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty())
            requests << QJsonDocument::fromJson(line).object();
    }
    return requests;
}

void ZuvTestService::writeControl(const QString& name, const QString& value) const
{
    QFile file(QDir(controlFolder).filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(value.toUtf8());
}
