/*
 * Runs every login and version reply mode the test service knows, first with the built-in signing
 * key and then with a configured one. It then searches the whole log, case-insensitively, for
 * every password, both signing keys and the stream key.
 */
#include "ServiceClientFixture.h"

#include "app/ConfigKeys.h"

namespace {

using SecretsInLogTest = ServiceClientFixture;

const char* const loginModes[] = {"success", "refused", "exhausted-125", "exhausted-no-time",
                                  "second-line", "not-json", "json-array", "missing-url",
                                  "missing-key", "http-500", "auth-required", "redirect-to-http"};
const char* const versionModes[] = {"ok", "crlf", "duplicate", "empty-value", "no-version",
                                    "not-ok", "http-500"};

TEST_F(SecretsInLogTest, NoPasswordSigningKeyOrStreamKeyAfterEveryKindOfReply)
{
    const QString configuredKey = "8899aabbccddeeff0011223344556677";
    for (const bool withConfiguredKey : {false, true}) {
        if (withConfiguredKey) {
            config->setValue(ConfigKeys::serviceSigningKey, configuredKey);
            service->setSigningKey(configuredKey);
        }
        for (const char* mode : loginModes) {
            service->setLoginMode(mode);
            // Each password names its mode and key round, so a leaked one shows where it came
            // from; startLogin also adds it to secrets.
            const QString password = QString("secret-%1-%2").arg(mode).arg(withConfiguredKey);
            EXPECT_EQ(loginAndWait("user", password).callbacks, 1) << mode;
        }
        for (const char* mode : versionModes) {
            service->setVersionMode(mode);
            EXPECT_EQ(versionQueryAndWait().callbacks, 1) << mode;
        }
    }

    const QString log = logText();
    // Checks that the log was written at all, so an empty log cannot pass the search.
    EXPECT_FALSE(logLines("Login request finished").isEmpty());
    for (const QString& secret : secrets + QStringList{configuredKey, "sk-only-key-7f3a9c"})
        EXPECT_FALSE(log.contains(secret, Qt::CaseInsensitive)) << secret.toStdString();
}

} // namespace
