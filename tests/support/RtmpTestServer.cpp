/*
 * Runs nginx with its RTMP module as a child process, using a configuration generated into a
 * temporary folder. start() writes the configuration, launches nginx and probes the port until it
 * accepts; stop() terminates it and falls back to SIGKILL; pause() and resume() freeze and
 * continue it with signals. waitForRecording() polls the recording's file size, and the port
 * chosen the first time is kept for later starts.
 */
#include "RtmpTestServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/types.h>


namespace {

const char* const nginxProgram = "/usr/sbin/nginx";
const char* const rtmpModulePath = "/usr/lib/nginx/modules/ngx_rtmp_module.so";
// How long nginx may take to open its port; it is up in well under a second.
constexpr int startTimeoutMs = 10000;
// How long a stopping nginx may take before it is killed.
constexpr int stopTimeoutMs = 5000;

// Listening on port 0 makes the system pick a free port, which is released when probe goes out of
// scope; 0 is returned when listening fails, and start() treats that as failure.
quint16 takeFreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

RtmpTestServer::RtmpTestServer()
    : RtmpTestServer(Options())
{
}

RtmpTestServer::RtmpTestServer(Options options)
    : options(options)
{
}

RtmpTestServer::~RtmpTestServer()
{
    stop();
}

bool RtmpTestServer::start()
{
    error.clear();
    if (isRunning())
        return true;
    if (!folder.isValid()) {
        error = "no temporary folder";
        return false;
    }
    // A port is chosen only once, so restart() reuses it and url() stays the same.
    if (listenPort == 0)
        listenPort = takeFreePort();
    if (listenPort == 0 || !writeConfig()) {
        error = "no free port or configuration not written";
        return false;
    }
    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(folder.filePath("nginx.out"));
    // -p makes the folder nginx's prefix and -e points its early error log at the file errorLog()
    // reads.
    process->start(nginxProgram, {"-p", folder.path() + "/", "-c", folder.filePath("nginx.conf"),
                                  "-e", folder.filePath("error.log")});
    if (!process->waitForStarted(startTimeoutMs)) {
        error = "nginx did not start: " + process->errorString();
        process.reset();
        return false;
    }
    // waitForStarted only shows that the process was launched; a configuration nginx rejects
    // surfaces here, with error.log added to the message.
    if (!waitUntilAccepting(startTimeoutMs)) {
        error = "nginx does not accept on port " + QString::number(listenPort) + "\n" + errorLog();
        stop();
        return false;
    }
    return true;
}

void RtmpTestServer::pause()
{
    if (isRunning())
        ::kill(static_cast<pid_t>(process->processId()), SIGSTOP);
}

void RtmpTestServer::resume()
{
    if (isRunning())
        ::kill(static_cast<pid_t>(process->processId()), SIGCONT);
}

void RtmpTestServer::stop()
{
    if (!process)
        return;
    // A process stopped by SIGSTOP cannot act on SIGTERM until it is continued; without this,
    // stop() would always wait the full timeout and end in SIGKILL.
    resume();
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(stopTimeoutMs)) {
            process->kill();
            process->waitForFinished(stopTimeoutMs);
        }
    }
    process.reset();
}

void RtmpTestServer::kill()
{
    if (!process)
        return;
    // No SIGTERM is sent, so nginx gets no chance to close the recordings it has open.
    process->kill();
    process->waitForFinished(stopTimeoutMs);
    process.reset();
}

bool RtmpTestServer::restart()
{
    stop();
    return start();
}

bool RtmpTestServer::isRunning() const
{
    return process && process->state() == QProcess::Running;
}

QString RtmpTestServer::url() const
{
    return QString("rtmp://127.0.0.1:%1/live").arg(listenPort);
}

QString RtmpTestServer::recordedFlvPath(const QString& streamKey) const
{
    return folder.filePath(streamKey + ".flv");
}

QString RtmpTestServer::errorLog() const
{
    QFile log(folder.filePath("error.log"));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(log.readAll());
}

bool RtmpTestServer::waitForRecording(const QString& streamKey, int timeoutMs) const
{
    // A file that has not grown for this long is taken as complete.
    constexpr int quietMs = 500;
    constexpr int pollMs = 50;
    const QString path = recordedFlvPath(streamKey);
    QElapsedTimer clock;
    clock.start();
    qint64 lastSize = -1;
    QElapsedTimer quiet;
    quiet.start();
    // Size -1 means the file does not exist yet. The recording counts as complete once the same
    // positive size has been seen for 500 ms: with sizes 4000, 9000, 9000, the call returns about
    // 500 ms after 9000 first appeared, and an empty file never counts.
    while (clock.elapsed() < timeoutMs) {
        const QFileInfo info(path);
        const qint64 size = info.exists() ? info.size() : -1;
        if (size != lastSize) {
            lastSize = size;
            quiet.restart();
        } else if (size > 0 && quiet.elapsed() >= quietMs) {
            return true;
        }
        QThread::msleep(pollMs);
    }
    return false;
}

bool RtmpTestServer::writeConfig()
{
    const QString dir = folder.path();
    QString config;
    config += QString("load_module %1;\n").arg(rtmpModulePath);
    // With daemon and master_process off, nginx stays the single process that QProcess started, so
    // the pid signalled by pause() and ended by stop() is the server itself.
    config += "daemon off;\nmaster_process off;\n";
    config += QString("error_log %1/error.log info;\n").arg(dir);
    config += QString("pid %1/nginx.pid;\n").arg(dir);
    config += "events { worker_connections 64; }\n";
    config += "rtmp {\n  server {\n";
    config += QString("    listen 127.0.0.1:%1;\n").arg(listenPort);
    config += "    application live {\n      live on;\n      record all;\n";
    config += QString("      record_path %1;\n").arg(dir);
    // Added only for Options::denyPublish, so that every publish to "live" is refused.
    if (options.denyPublish)
        config += "      deny publish all;\n";
    config += "    }\n  }\n}\n";
    QFile file(folder.filePath("nginx.conf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure.
    return file.write(config.toUtf8()) == config.toUtf8().size();
}

bool RtmpTestServer::waitUntilAccepting(int timeoutMs)
{
    constexpr int attemptMs = 200;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // Gives up early once nginx has exited instead of probing until the timeout.
        if (!isRunning())
            return false;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, listenPort);
        if (probe.waitForConnected(attemptMs)) {
            probe.disconnectFromHost();
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}
