/*
 * Parameterised test that points the client at a service whose certificate must fail verification.
 * In one case the certificate is signed by an authority the client does not trust; in the other it
 * is signed by the trusted authority but for another host name. In both cases login and the
 * version query must each end in exactly one failing callback, the service must record no request,
 * and a login error must be logged.
 */
#include "ServiceClientFixture.h"

namespace {

struct ServerIdentity
{
    const char* name;
    // false selects the authority created inside the test instead of the fixture's trusted one.
    bool signedByTrustedAuthority;
    const char* subjectAltName;
};

// Certificates the client must reject although the connection itself works.
const ServerIdentity rejectedIdentities[] = {
    {"UntrustedAuthority", false, "IP:127.0.0.1"},
    {"OtherHostName", true, "DNS:service.other.example"},
};

void PrintTo(const ServerIdentity& identity, std::ostream* out)
{
    *out << identity.name;
}

class RejectedCertificateTest : public ServiceClientFixture,
                                public ::testing::WithParamInterface<ServerIdentity>
{
};

TEST_P(RejectedCertificateTest, FailsBeforeAnythingReachesTheService)
{
    const ServerIdentity& identity = GetParam();
    TestCertificateAuthority untrustedAuthority(folder.path(), "untrusted");
    ASSERT_TRUE(untrustedAuthority.isValid()) << untrustedAuthority.error().toStdString();
    TestCertificateAuthority* authority =
        identity.signedByTrustedAuthority ? trustedAuthority : &untrustedAuthority;
    const auto certificate = authority->issue(identity.name, identity.subjectAltName);
    ASSERT_FALSE(certificate.certificatePath.isEmpty()) << authority->error().toStdString();
    restartService(certificate);

    const LoginOutcome login = loginAndWait("user", "pass-word-7");
    const VersionOutcome version = versionQueryAndWait();

    EXPECT_EQ(login.callbacks, 1);
    EXPECT_FALSE(login.succeeded);
    EXPECT_EQ(login.error, ZuvApiClient::LoginFailed);
    EXPECT_TRUE(login.details.isEmpty());
    EXPECT_EQ(version.callbacks, 1);
    EXPECT_FALSE(version.succeeded);
    // Empty, because verification fails during the handshake, before any handler sees a request.
    EXPECT_TRUE(service->requests().isEmpty());
    EXPECT_FALSE(logLines("LOGIN ERROR:").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Certificates, RejectedCertificateTest,
                         ::testing::ValuesIn(rejectedIdentities),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
