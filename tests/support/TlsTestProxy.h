#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A TLS front for a test server: a throw-away self-signed certificate (made with openssl)
// for one host name or IP address and a small relay (python3) that accepts TLS on a free 127.0.0.1 port and
// passes the bytes to a plain port. Stopped in the destructor. Used on the test's thread.
class TlsTestProxy
{
public:
    // `certifiedHost`: the name or IP address the certificate is issued for.
    explicit TlsTestProxy(quint16 targetPort, const QString& certifiedHost = "127.0.0.1");
    ~TlsTestProxy();

    TlsTestProxy(const TlsTestProxy&) = delete;
    TlsTestProxy& operator=(const TlsTestProxy&) = delete;

    // Makes the certificate, starts the relay and waits (at most 20 s) until it accepts.
    bool start();
    void stop();

    quint16 port() const { return listenPort; }
    // The PEM certificate, to be trusted by a client that should accept the relay.
    QString certificatePath() const { return folder.filePath("cert.pem"); }
    QString errorText() const { return error; }

private:
    bool makeCertificate();

    quint16 targetPort;
    QString certifiedHost;
    quint16 listenPort = 0;
    QTemporaryDir folder;
    std::unique_ptr<QProcess> process;
    QString error;
};
