/*
 * Builds the per-test setup for the service client tests. Suite setup creates one certificate
 * authority and server certificate and makes this process trust them. Each test then gets its own
 * folder, log file, config and freshly started test service, and TearDown scans the log for every
 * registered secret. The start helpers return shared outcome objects that the callbacks fill, and
 * the wait helpers spin the event loop until a callback has run.
 */
#include "ServiceClientFixture.h"

#include "app/ConfigKeys.h"
#include "app/LogSink.h"
#include "service/LoginSignature.h"

#include <QDir>
#include <QFile>
#include <QSslConfiguration>
#include <QTest>

namespace {

// Bounds the wait for one reply; the service answers within milliseconds.
constexpr int callbackTimeoutMs = 15000;
// Shorter texts (a password "d") occur in any log by chance, so they are not looked for.
constexpr int shortestSearchedSecret = 6;

} // namespace

// Suite-wide objects created in SetUpTestSuite and deleted in TearDownTestSuite; every test's
// service reuses the one certificate.
QTemporaryDir* ServiceClientFixture::suiteFolder = nullptr;
TestCertificateAuthority* ServiceClientFixture::trustedAuthority = nullptr;
TestCertificateAuthority::ServerCertificate ServiceClientFixture::serviceCertificate;

void ServiceClientFixture::SetUpTestSuite()
{
    suiteFolder = new QTemporaryDir;
    trustedAuthority = new TestCertificateAuthority(suiteFolder->path(), "trusted");
    serviceCertificate = trustedAuthority->issue("service", "IP:127.0.0.1");

    // The client honours the system's proxy settings; the local service is never behind one.
    const QByteArray noProxy = qgetenv("no_proxy");
    // Appends the loopback address to any existing no_proxy list rather than replacing it.
    qputenv("no_proxy", noProxy.isEmpty() ? QByteArray("127.0.0.1") : noProxy + ",127.0.0.1");

    // Only this process trusts the throw-away authority; verification itself stays on.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificate(trustedAuthority->certificate());
    QSslConfiguration::setDefaultConfiguration(tls);
}

void ServiceClientFixture::TearDownTestSuite()
{
    delete trustedAuthority;
    delete suiteFolder;
    trustedAuthority = nullptr;
    suiteFolder = nullptr;
}

void ServiceClientFixture::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(trustedAuthority->isValid()) << trustedAuthority->error().toStdString();
    setLogFilePath(folder.filePath("log.txt"));
    installLogHandler();

    config = std::make_unique<Config>(folder.filePath("config.ini"), nullptr);
    restartService(serviceCertificate);
    // restartService asserts, but its fatal failure only leaves that function, so SetUp must stop
    // here too.
    if (HasFatalFailure())
        return;
    client = std::make_unique<ZuvApiClient>(nullptr, config.get());
    // The built-in key is registered in both lower and upper case, because the log search is
    // case-sensitive.
    secrets << QString(defaultServiceSigningKeyHex) << QString(defaultServiceSigningKeyHex).toUpper();
}

void ServiceClientFixture::TearDown()
{
    // Client and service are destroyed before the log is read, so any lines they write while
    // shutting down are part of the scan.
    client.reset();
    service.reset();
    const QString log = logText();
    for (const QString& secret : secrets) {
        // Texts under 6 characters are skipped: the password d is too short to search for, while
        // pass-word-1 is searched.
        if (secret.size() >= shortestSearchedSecret) {
            EXPECT_FALSE(log.contains(secret)) << "log.txt holds " << secret.toStdString();
        }
    }
}

void ServiceClientFixture::restartService(
    const TestCertificateAuthority::ServerCertificate& certificate)
{
    // The old service is destroyed before the new one starts; each run gets its own numbered
    // control folder, service-1, service-2 and so on.
    service.reset();
    const QString controlFolder = folder.filePath("service-" + QString::number(++serviceRuns));
    ASSERT_TRUE(QDir().mkpath(controlFolder));
    service = std::make_unique<ZuvTestService>(controlFolder, certificate.certificatePath,
                                               certificate.keyPath);
    QString error;
    ASSERT_TRUE(service->start(&error)) << error.toStdString();
    service->setSigningKey(defaultServiceSigningKeyHex);
    // Resets the service's key to the built-in one and points the config at the new address, so
    // tests must change either only after this call.
    config->setValue(ConfigKeys::zuvAddress, service->baseAddress());
}

std::shared_ptr<LoginOutcome> ServiceClientFixture::startLogin(const QString& login,
                                                               const QString& password)
{
    // The password is registered before sending, so TearDown checks it whatever the outcome.
    secrets << password;
    auto outcome = std::make_shared<LoginOutcome>();
    client->login(
        login, password,
        [outcome](const QString& streamKey, const QString& streamUrl) {
            ++outcome->callbacks;
            outcome->succeeded = true;
            outcome->streamKey = streamKey;
            outcome->streamUrl = streamUrl;
        },
        [outcome](ZuvApiClient::LoginError error, QMap<QString, QVariant> details) {
            ++outcome->callbacks;
            outcome->error = error;
            outcome->details = details;
        });
    return outcome;
}

std::shared_ptr<VersionOutcome> ServiceClientFixture::startVersionQuery()
{
    auto outcome = std::make_shared<VersionOutcome>();
    client->getLatestVersion(
        [outcome](const QString& version) {
            ++outcome->callbacks;
            outcome->succeeded = true;
            outcome->version = version;
        },
        [outcome] { ++outcome->callbacks; });
    return outcome;
}

LoginOutcome ServiceClientFixture::loginAndWait(const QString& login, const QString& password)
{
    const std::shared_ptr<LoginOutcome> outcome = startLogin(login, password);
    EXPECT_TRUE(waitForCallback(outcome->callbacks)) << "no login callback";
    // Returns a copy; if the wait timed out, the copy shows callbacks as 0.
    return *outcome;
}

VersionOutcome ServiceClientFixture::versionQueryAndWait()
{
    const std::shared_ptr<VersionOutcome> outcome = startVersionQuery();
    EXPECT_TRUE(waitForCallback(outcome->callbacks)) << "no version callback";
    return *outcome;
}

bool ServiceClientFixture::waitForCallback(const int& callbacks)
{
    // The count is read by reference, so the lambda sees updates made by callbacks that run inside
    // the event loop.
    return QTest::qWaitFor([&callbacks] { return callbacks > 0; }, callbackTimeoutMs);
}

QString ServiceClientFixture::logText() const
{
    QFile file(folder.filePath("log.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QStringList ServiceClientFixture::logLines(const QString& text) const
{
    QStringList lines;
    for (const QString& line : logText().split('\n')) {
        if (line.contains(text))
            lines << line;
    }
    return lines;
}
