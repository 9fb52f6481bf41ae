#include "service/EnvironmentAuthorities.h"

#include "app/Logger.h"

#include <QDir>
#include <QSet>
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
    // Setting the list ends Qt's loading of the system's authorities on demand, so they join
    // it here, after those the default configuration already names.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = configuration.caCertificates();
    QSet<QSslCertificate> known(authorities.cbegin(), authorities.cend());
    for (const QSslCertificate& certificate : QSslConfiguration::systemCaCertificates() + named) {
        if (!known.contains(certificate)) {
            known.insert(certificate);
            authorities.append(certificate);
        }
    }
    configuration.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(configuration);
    Logger("EnvironmentAuthorities").info() << "Trusting" << named.size()
                                            << "certificates named by SSL_CERT_FILE / SSL_CERT_DIR";
}

} // namespace EnvironmentAuthorities
