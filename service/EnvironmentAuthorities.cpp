#include "service/EnvironmentAuthorities.h"

#include "app/Logger.h"

#include <QDir>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace EnvironmentAuthorities {

namespace {

QList<QSslCertificate> namedCertificates()
{
    QList<QSslCertificate> certificates;
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    if (!file.isEmpty())
        certificates += QSslCertificate::fromPath(file, QSsl::Pem);
    const QStringList folders = qEnvironmentVariable("SSL_CERT_DIR").split(':', Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        certificates += QSslCertificate::fromPath(QDir(folder).filePath("*"), QSsl::Pem,
                                                  QSslCertificate::PatternSyntax::Wildcard);
    }
    return certificates;
}

} // namespace

void trustInDefaultConfiguration()
{
    // The environment does not change while the program runs; reading it once is enough.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QList<QSslCertificate> named = namedCertificates();
    if (named.isEmpty())
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + named);
    QSslConfiguration::setDefaultConfiguration(configuration);
    Logger("EnvironmentAuthorities").info() << "Trusting" << named.size()
                                            << "certificates named by SSL_CERT_FILE / SSL_CERT_DIR";
}

} // namespace EnvironmentAuthorities
