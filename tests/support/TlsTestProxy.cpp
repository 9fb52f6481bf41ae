/*
 * Sets up a throw-away TLS endpoint in front of a plain port. openssl writes a self-signed EC
 * certificate and key into a temporary folder, a free port is picked, and a python3 relay script
 * is started with the certificate, the key, that port and the target port. start() then probes
 * until the relay accepts or exits, and stop() kills it.
 */
#include "TlsTestProxy.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// openssl and python3 are up in well under this.
constexpr int toolTimeoutMs = 30000;
constexpr int startTimeoutMs = 20000;

} // namespace

TlsTestProxy::TlsTestProxy(quint16 targetPort, const QString& certifiedHost)
    : targetPort(targetPort)
    , certifiedHost(certifiedHost)
{
}

TlsTestProxy::~TlsTestProxy()
{
    stop();
}

bool TlsTestProxy::start()
{
    if (!folder.isValid() || !makeCertificate())
        return false;
    {
        // The probe server is closed at the end of this block, freeing the port for the relay to
        // bind.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            error = "no free port";
            return false;
        }
        listenPort = probe.serverPort();
    }
    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start("python3", {QString(VIVI_TESTS_SOURCE_DIR) + "/support/tls_proxy.py", certificatePath(),
                               folder.filePath("key.pem"), QString::number(listenPort), QString::number(targetPort)});
    QElapsedTimer clock;
    clock.start();
    // The loop also ends as soon as python3 exits, so a relay that fails at once is reported
    // without waiting 20 s, with its merged output in the error.
    while (clock.elapsed() < startTimeoutMs && process->state() != QProcess::NotRunning) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, listenPort);
        // Only TCP acceptance is checked here, not a TLS handshake.
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    error = "relay did not start: " + QString::fromUtf8(process->readAll());
    stop();
    return false;
}

void TlsTestProxy::stop()
{
    if (!process)
        return;
    // Killed outright, with no termination request first.
    process->kill();
    process->waitForFinished(toolTimeoutMs);
    process.reset();
}

bool TlsTestProxy::makeCertificate()
{
    const bool isAddress = !QHostAddress(certifiedHost).isNull();
    const QString alternativeName = (isAddress ? "subjectAltName=IP:" : "subjectAltName=DNS:") + certifiedHost;
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key unencrypted so the relay can load it without a passphrase; a one-day
    // validity is enough for a test run.
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                              "-nodes", "-days", "1", "-subj", "/CN=" + certifiedHost, "-addext", alternativeName,
                              "-keyout", folder.filePath("key.pem"), "-out", certificatePath()});
    if (!openssl.waitForFinished(toolTimeoutMs) || openssl.exitCode() != 0) {
        error = "openssl failed: " + QString::fromUtf8(openssl.readAll());
        return false;
    }
    return true;
}
