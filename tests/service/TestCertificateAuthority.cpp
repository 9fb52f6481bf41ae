/*
 * Drives the openssl command-line tool through QProcess to build a throw-away certificate
 * authority, and server certificates signed by it, inside a folder the caller names. The
 * constructor writes <name>.key and <name>.crt straight away. issue() writes an extension file, a
 * fresh key and a signing request, then signs that request with the authority's files; signing can
 * only succeed once those files exist. Each failed openssl run stores its reason in errorText,
 * which isValid() and error() read, and nothing in this code clears it afterwards.
 */
#include "TestCertificateAuthority.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Bounds one openssl run; key generation on an elliptic curve takes a few milliseconds.
constexpr int opensslTimeoutMs = 30000;
// openssl reads this as a count of days; the authority and every certificate it issues use it.
constexpr const char* validDays = "2";

// Each openssl req gets a fresh P-256 key. -nodes leaves the private key unencrypted, so later
// openssl runs and the test service can read it without a pass phrase.
const QStringList ellipticCurveKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                      "-nodes"};

} // namespace

TestCertificateAuthority::TestCertificateAuthority(const QString& folder, const QString& name)
    : folder(folder)
    , name(name)
{
    // basicConstraints CA:TRUE and keyUsage keyCertSign mark this self-signed certificate as one
    // allowed to sign others, and verification of the issued server certificates checks both.
    runOpenssl(QStringList{"req", "-x509"} + ellipticCurveKey
               + QStringList{"-keyout", path(name + ".key"), "-out", path(name + ".crt"),
                             "-days", validDays, "-subj", "/CN=Throw-away test CA " + name,
                             "-addext", "basicConstraints=critical,CA:TRUE",
                             "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

QSslCertificate TestCertificateAuthority::certificate() const
{
    // fromPath gives an empty list when the file is missing or unreadable, for example after a
    // failed constructor. A null QSslCertificate is returned in that case.
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path(name + ".crt"));
    return certificates.isEmpty() ? QSslCertificate() : certificates.first();
}

TestCertificateAuthority::ServerCertificate TestCertificateAuthority::issue(
    const QString& serverName, const QString& subjectAltName)
{
    // Every file is named after serverName, so two calls with the same name overwrite each other's
    // extension file, key, request and certificate.
    const QString extensionsPath = path(serverName + ".ext");
    QFile extensions(extensionsPath);
    if (!extensions.open(QIODevice::WriteOnly)) {
        errorText = "cannot write " + extensionsPath;
        return {};
    }
    // subjectAltName is written verbatim, so it must already be in openssl's syntax. CA:FALSE and
    // serverAuth limit the certificate to a TLS server that cannot sign others.
    extensions.write("subjectAltName=" + subjectAltName.toUtf8() + "\nbasicConstraints=CA:FALSE\n"
                     "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
    extensions.close();

    const ServerCertificate issued{path(serverName + ".crt"), path(serverName + ".key")};
    const QString request = path(serverName + ".csr");
    // The && stops the signing run when key generation failed. -CAcreateserial makes openssl
    // create the authority's serial file on its first use.
    const bool ok =
        runOpenssl(QStringList{"req"} + ellipticCurveKey
                   + QStringList{"-keyout", issued.keyPath, "-out", request, "-subj", "/CN=" + serverName})
        && runOpenssl({"x509", "-req", "-in", request, "-CA", path(name + ".crt"), "-CAkey",
                       path(name + ".key"), "-CAcreateserial", "-out", issued.certificatePath,
                       "-days", validDays, "-extfile", extensionsPath});
    // When both paths are empty the call failed; callers test certificatePath.isEmpty().
    return ok ? issued : ServerCertificate{};
}

bool TestCertificateAuthority::runOpenssl(const QStringList& arguments)
{
    QProcess openssl;
    // Merged channels let readAll() below return openssl's error messages together with its
    // ordinary output.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start("openssl", arguments);
    // On a timeout the process is killed and then waited for, so no child outlives the QProcess.
    // errorString then gives Qt's reason, because openssl's own output may be incomplete.
    if (!openssl.waitForFinished(opensslTimeoutMs)) {
        openssl.kill();
        openssl.waitForFinished(opensslTimeoutMs);
        errorText = "openssl " + arguments.first() + " did not finish: " + openssl.errorString();
        return false;
    }
    // A crash counts as a failure even when the exit code reads zero.
    if (openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        errorText = "openssl " + arguments.join(' ') + " failed: " + openssl.readAll();
        return false;
    }
    return true;
}

QString TestCertificateAuthority::path(const QString& fileName) const
{
    // QDir::filePath joins the folder and the file name; an absolute fileName comes back
    // unchanged.
    return QDir(folder).filePath(fileName);
}
