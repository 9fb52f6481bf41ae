#pragma once

#include <QSslCertificate>
#include <QString>

// A throw-away certificate authority made with openssl in a folder of the caller, which
// issues server certificates for the HTTPS test service. Nothing is installed anywhere: a test
// trusts it by adding certificate() to its own TLS configuration. Used on the test's thread.
class TestCertificateAuthority
{
public:
    struct ServerCertificate
    {
        QString certificatePath;
        QString keyPath;
    };

    // Makes the authority's key and self-signed certificate; see errorText() when it fails.
    TestCertificateAuthority(const QString& folder, const QString& name);

    bool isValid() const { return errorText.isEmpty(); }
    QString error() const { return errorText; }
    QSslCertificate certificate() const;

    // A server certificate signed by this authority; subjectAltName as openssl writes it, for
    // example "IP:127.0.0.1". Empty paths when openssl fails.
    ServerCertificate issue(const QString& name, const QString& subjectAltName);

private:
    bool runOpenssl(const QStringList& arguments);
    QString path(const QString& fileName) const;

    QString folder;
    QString name;
    QString errorText;
};
