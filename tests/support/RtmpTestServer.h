#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A real RTMP server for tests: nginx with its RTMP module, in the foreground, listening on a
// free 127.0.0.1 port, its configuration, error log and recordings in a temporary folder.
// The application "live" records every published stream to "<folder>/<stream key>.flv".
// The server is stopped (and the folder removed) when the object goes. Used on the test's
// own thread.
class RtmpTestServer
{
public:
    struct Options
    {
        // Every publish request is refused by the server ("deny publish").
        bool denyPublish = false;
    };

    RtmpTestServer();
    explicit RtmpTestServer(Options options);
    ~RtmpTestServer();

    RtmpTestServer(const RtmpTestServer&) = delete;
    RtmpTestServer& operator=(const RtmpTestServer&) = delete;

    // Starts nginx and waits (at most 10 s) until the port accepts connections. On failure
    // errorText() says why. The port is kept over restarts.
    bool start();
    // Ends the server with SIGTERM (it closes its recordings), SIGKILL after 5 s.
    void stop();
    // Ends the server at once with SIGKILL, as a crash would.
    void kill();
    // Freezes the server (SIGSTOP): connections stay open and nothing is read any more, as
    // with a server that hangs. resume() (SIGCONT) lets it go on; stop() resumes it first.
    void pause();
    void resume();
    // stop(), then start() on the same port.
    bool restart();
    bool isRunning() const;

    quint16 port() const { return listenPort; }
    // "rtmp://127.0.0.1:<port>/live"
    QString url() const;
    QString recordedFlvPath(const QString& streamKey) const;
    QString directory() const { return folder.path(); }
    // What went wrong in start(), with the server's error log.
    QString errorText() const { return error; }
    QString errorLog() const;

    // nginx writes its recordings as the data arrive; this waits (bounded) until the file
    // of `streamKey` exists and has stopped growing for a while.
    bool waitForRecording(const QString& streamKey, int timeoutMs = 10000) const;

private:
    bool writeConfig();
    bool waitUntilAccepting(int timeoutMs);

    Options options;
    QTemporaryDir folder;
    quint16 listenPort = 0;
    std::unique_ptr<QProcess> process;
    QString error;
};
