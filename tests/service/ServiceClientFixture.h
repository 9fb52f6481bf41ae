#pragma once

#include "TestCertificateAuthority.h"
#include "ZuvTestService.h"

#include "app/Config.h"
#include "service/ZuvApiClient.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// What a login's callbacks delivered; "callbacks" counts the calls of either of them.
struct LoginOutcome
{
    int callbacks = 0;
    bool succeeded = false;
    QString streamKey;
    QString streamUrl;
    ZuvApiClient::LoginError error = ZuvApiClient::LoginFailed;
    QMap<QString, QVariant> details;
};

// What a version query's callbacks delivered.
struct VersionOutcome
{
    int callbacks = 0;
    bool succeeded = false;
    QString version;
};

// A client on a fresh config.ini pointed at a freshly started HTTPS test service whose
// certificate comes from a throw-away authority that only this test process trusts. log.txt is
// redirected into the test's folder; at the end no secret the test registered may be in it.
class ServiceClientFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Replaces the running service by one presenting the given certificate.
    void restartService(const TestCertificateAuthority::ServerCertificate& certificate);

    std::shared_ptr<LoginOutcome> startLogin(const QString& login, const QString& password);
    std::shared_ptr<VersionOutcome> startVersionQuery();
    LoginOutcome loginAndWait(const QString& login, const QString& password);
    VersionOutcome versionQueryAndWait();
    // Spins the event loop until the outcome has its callback, within a bound.
    static bool waitForCallback(const int& callbacks);

    QString logText() const;
    // The log lines that contain the text.
    QStringList logLines(const QString& text) const;

    static QTemporaryDir* suiteFolder;
    static TestCertificateAuthority* trustedAuthority;
    static TestCertificateAuthority::ServerCertificate serviceCertificate;

    QTemporaryDir folder;
    std::unique_ptr<Config> config;
    std::unique_ptr<ZuvTestService> service;
    std::unique_ptr<ZuvApiClient> client;
    // Texts that must never reach log.txt: passwords and signing keys the test used.
    QStringList secrets;

private:
    int serviceRuns = 0;
};
