/*
 * Exercises the service client's login against the HTTPS test service. Each reply mode the service
 * can be told to give must end in exactly one success or failure callback, with the right error,
 * details and log line. Further tests check the posted form and headers, how the signature is
 * built, which signing key it uses, session cookie reuse, redirect handling, and that the stream
 * key stays out of the log. Every test runs on a fresh fixture whose service records each request
 * it receives as a JSON object.
 */
#include "ServiceClientFixture.h"

#include "app/ConfigKeys.h"
#include "service/LoginSignature.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

using Details = QMap<QString, QVariant>;

// One row of the reply table: mode tells the test service how to answer, error and details are
// compared only when succeeds is false, and loggedText must appear in at least one log line.
struct LoginReplyCase
{
    const char* name;
    const char* mode;
    bool succeeds;
    ZuvApiClient::LoginError error;
    Details details;
    const char* loggedText;
};

// Makes gtest print only the case name, rather than the struct's bytes, when a parameterised test
// fails.
void PrintTo(const LoginReplyCase& reply, std::ostream* out)
{
    *out << reply.name;
}

// In each row the expected details follow the mode: exhausted-125 must give timeLeftSeconds 125,
// while exhausted-no-time gives 0 and its own log text.
const LoginReplyCase loginReplyCases[] = {
    {"Granted", "success", true, ZuvApiClient::LoginFailed, {}, "Login request finished"},
    {"Refused", "refused", false, ZuvApiClient::LoginFailed, {}, "Login error:"},
    {"AttemptsExhaustedWithTimeLeft", "exhausted-125", false, ZuvApiClient::AttemptsExhausted,
     {{"timeLeftSeconds", 125}}, "Login error:"},
    {"AttemptsExhaustedWithoutTimeLeft", "exhausted-no-time", false,
     ZuvApiClient::AttemptsExhausted, {{"timeLeftSeconds", 0}}, "Expecting a filed"},
    {"JsonOnTheSecondLine", "second-line", false, ZuvApiClient::LoginFailed, {}, "json parse error"},
    {"NotJson", "not-json", false, ZuvApiClient::LoginFailed, {}, "json parse error"},
    {"JsonArray", "json-array", false, ZuvApiClient::LoginFailed, {}, "expecting a json object"},
    {"WithoutStreamUrl", "missing-url", false, ZuvApiClient::LoginFailed, {},
     "expecting a streamUrl field"},
    {"WithoutStreamKey", "missing-key", false, ZuvApiClient::LoginFailed, {},
     "expecting a streamKey field"},
    {"HttpError", "http-500", false, ZuvApiClient::LoginFailed, {}, "LOGIN ERROR:"},
    {"AuthenticationAsked", "auth-required", false, ZuvApiClient::LoginFailed, {}, "AUTH REQUIRED!"},
};

class LoginReplyTest : public ServiceClientFixture,
                       public ::testing::WithParamInterface<LoginReplyCase>
{
};

TEST_P(LoginReplyTest, EndsInExactlyOneMatchingCallback)
{
    const LoginReplyCase& reply = GetParam();
    service->setLoginMode(reply.mode);

    const LoginOutcome outcome = loginAndWait("user", "pass-word-1");

    // Either callback counts, so a count of 2 would mean the client answered the same request
    // twice.
    EXPECT_EQ(outcome.callbacks, 1);
    EXPECT_EQ(outcome.succeeded, reply.succeeds);
    if (reply.succeeds) {
        EXPECT_EQ(outcome.streamKey, "k1");
        EXPECT_EQ(outcome.streamUrl, "rtmp://host/app");
    } else {
        EXPECT_EQ(outcome.error, reply.error);
        EXPECT_EQ(outcome.details, reply.details);
    }
    // On failure the whole log is printed to show what was written instead.
    EXPECT_FALSE(logLines(reply.loggedText).isEmpty()) << logText().toStdString();
}

// The name lambda turns each row's name into the test name suffix, for example
// Replies/LoginReplyTest.EndsInExactlyOneMatchingCallback/Granted.
INSTANTIATE_TEST_SUITE_P(Replies, LoginReplyTest, ::testing::ValuesIn(loginReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

using LoginTest = ServiceClientFixture;

TEST_F(LoginTest, PostsTheSignedFormWithTheFixedHeaders)
{
    // Characters that HTML-form encoding must protect, and some outside ASCII.
    const QString login = QString::fromUtf8("m\xC3\xBCller & co");
    const QString password = QString::fromUtf8("p+a&s=s %w\xC3\xB6rd");

    // The recorded fields must equal the raw inputs, so any encoding slip with ampersands, plus or
    // equals signs, spaces or non-ASCII letters shows as a mismatch.
    ASSERT_TRUE(loginAndWait(login, password).succeeded);

    const QList<QJsonObject> requests = service->requests();
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject request = requests.first();
    EXPECT_EQ(request["path"].toString(), "/action.php");
    EXPECT_EQ(request["query"].toString(), "do=login-zuvstreamer");
    EXPECT_EQ(request["userAgent"].toString(), "zuv-streamer");
    EXPECT_EQ(request["contentType"].toString(), "application/x-www-form-urlencoded");
    const QJsonArray fields = request["fields"].toArray();
    ASSERT_EQ(fields.size(), 3);
    // Field order is fixed (login, pass, then signature), and each field is recorded as a name and
    // value pair.
    EXPECT_EQ(fields[0].toArray(), QJsonArray({"login", login}));
    EXPECT_EQ(fields[1].toArray(), QJsonArray({"pass", password}));
    EXPECT_EQ(fields[2].toArray()[0].toString(), "signature");
    // signatureValid is the service's own verdict on the signature, checked with the key the
    // service holds.
    EXPECT_TRUE(request["signatureValid"].toBool());
}

TEST_F(LoginTest, SignsLoginAndPasswordAsOneText)
{
    const QByteArray key = serviceSigningKey(config.get());
    const QString signature = loginSignature("ab", "cd", key);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(signature).hasMatch()) << signature.toStdString();
    // ab with cd and abc with d give the same signature, so login and password are signed as their
    // joined text with no separator; the next line shows that the key changes the result.
    EXPECT_EQ(signature, loginSignature("abc", "d", key));
    EXPECT_NE(signature, loginSignature("ab", "cd", QByteArray::fromHex("00112233445566778899aabbccddeeff")));

    ASSERT_TRUE(loginAndWait("ab", "cd").succeeded);
    ASSERT_TRUE(loginAndWait("abc", "d").succeeded);
    const QList<QJsonObject> requests = service->requests();
    ASSERT_EQ(requests.size(), 2);
    // For both requests, the service's expectedSignature and the posted signature field match the
    // one computed locally.
    for (const QJsonObject& request : requests) {
        EXPECT_EQ(request["expectedSignature"].toString(), signature);
        EXPECT_EQ(request["fields"].toArray()[2].toArray()[1].toString(), signature);
    }
}

// configured is written to the config file; usedAsIs says whether the client must sign with it
// rather than with the built-in key.
struct SigningKeySetting
{
    const char* name;
    const char* configured;
    bool usedAsIs;
};

// Anything that is not exactly 16 bytes in hexadecimal falls back to the built-in key.
void PrintTo(const SigningKeySetting& setting, std::ostream* out)
{
    *out << setting.name;
}

// Capitals are accepted, while an empty value, 30 or 34 characters, or non-hex letters are
// rejected.
const SigningKeySetting signingKeySettings[] = {
    {"OtherKey", "0f1e2d3c4b5a69788796a5b4c3d2e1f0", true},
    {"OtherKeyInCapitals", "0F1E2D3C4B5A69788796A5B4C3D2E1F0", true},
    {"Empty", "", false},
    {"TooShort", "0f1e2d3c4b5a69788796a5b4c3d2e1", false},
    {"TooLong", "0f1e2d3c4b5a69788796a5b4c3d2e1f0aa", false},
    {"NotHexadecimal", "0f1e2d3c4b5a69788796a5b4c3d2e1zz", false},
};

class SigningKeySettingTest : public ServiceClientFixture,
                              public ::testing::WithParamInterface<SigningKeySetting>
{
};

TEST_P(SigningKeySettingTest, SignsWithTheSettingOrTheBuiltInKey)
{
    const SigningKeySetting& setting = GetParam();
    config->setValue(ConfigKeys::serviceSigningKey, setting.configured);
    // Registering the configured text as a secret makes TearDown fail if it reaches the log; the
    // empty text is skipped there by the length floor.
    secrets << setting.configured;
    // The service verifies with the key the client should have chosen, so a wrong choice makes the
    // login fail.
    service->setSigningKey(setting.usedAsIs ? setting.configured : defaultServiceSigningKeyHex);

    EXPECT_TRUE(loginAndWait("user", "pass-word-2").succeeded);

    // A log line about the signing key setting is expected exactly when the setting is rejected.
    EXPECT_EQ(logLines("signing key setting").isEmpty(), setting.usedAsIs);
}

INSTANTIATE_TEST_SUITE_P(Settings, SigningKeySettingTest, ::testing::ValuesIn(signingKeySettings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTest, FailsWhenTheServiceHoldsAnotherSigningKey)
{
    // The config holds no key, so the client signs with the built-in one, the service's check
    // fails, and LoginFailed is reported.
    service->setSigningKey("0f1e2d3c4b5a69788796a5b4c3d2e1f0");

    const LoginOutcome outcome = loginAndWait("user", "pass-word-3");

    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.error, ZuvApiClient::LoginFailed);
    ASSERT_EQ(service->requests().size(), 1);
    EXPECT_FALSE(service->requests().first()["signatureValid"].toBool());
}

TEST_F(LoginTest, KeepsTheSessionCookieOnlyWhileTheCredentialsStayTheSame)
{
    ASSERT_TRUE(loginAndWait("user", "first-password").succeeded);
    ASSERT_TRUE(loginAndWait("user", "first-password").succeeded);
    ASSERT_TRUE(loginAndWait("user", "second-password").succeeded);
    ASSERT_TRUE(loginAndWait("user", "second-password").succeeded);
    ASSERT_TRUE(loginAndWait("other-user", "second-password").succeeded);

    // Requests 0, 2 and 4 follow a change of credentials (first login, new password, new user) and
    // carry no cookie; requests 1 and 3 repeat the previous credentials and send a session cookie
    // that differs between the two sessions.
    const QList<QJsonObject> requests = service->requests();
    ASSERT_EQ(requests.size(), 5);
    const QString firstSession = requests[1]["cookie"].toString();
    const QString secondSession = requests[3]["cookie"].toString();
    EXPECT_EQ(requests[0]["cookie"].toString(), "");
    EXPECT_TRUE(firstSession.startsWith("session=")) << firstSession.toStdString();
    EXPECT_EQ(requests[2]["cookie"].toString(), "");
    EXPECT_TRUE(secondSession.startsWith("session=")) << secondSession.toStdString();
    EXPECT_NE(firstSession, secondSession);
    EXPECT_EQ(requests[4]["cookie"].toString(), "");
}

TEST_F(LoginTest, FollowsARedirectWithinHttps)
{
    // The first request goes under moved/ and the second reaches /action.php with the same fields
    // and a valid signature, so the client follows the redirect and resends the signed form.
    config->setValue(ConfigKeys::zuvAddress, service->baseAddress() + "moved/");

    const LoginOutcome outcome = loginAndWait("user", "pass-word-4");

    EXPECT_TRUE(outcome.succeeded);
    const QList<QJsonObject> requests = service->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0]["path"].toString(), "/moved/action.php");
    EXPECT_EQ(requests[1]["path"].toString(), "/action.php");
    EXPECT_EQ(requests[1]["fields"], requests[0]["fields"]);
    EXPECT_TRUE(requests[1]["signatureValid"].toBool());
}

TEST_F(LoginTest, RefusesARedirectToPlainHttp)
{
    // The client must stop at this redirect: only one request reaches the service, and a single
    // failure callback runs.
    service->setLoginMode("redirect-to-http");

    const LoginOutcome outcome = loginAndWait("user", "pass-word-5");

    EXPECT_EQ(outcome.callbacks, 1);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.error, ZuvApiClient::LoginFailed);
    EXPECT_FALSE(logLines("LOGIN ERROR:").isEmpty());
    EXPECT_EQ(service->requests().size(), 1);
}

TEST_F(LoginTest, NeverLogsTheStreamKey)
{
    // The texts searched for below are the stream keys these replies carry; the error text and the
    // stream URL may be logged, the keys may not.
    for (const char* mode : {"missing-url", "per-login"}) {
        service->setLoginMode(mode);
        EXPECT_EQ(loginAndWait("user", "pass-word-6").callbacks, 1);
    }

    EXPECT_FALSE(logText().contains("sk-only-key-7f3a9c")) << logText().toStdString();
    EXPECT_FALSE(logText().contains("key-for-user")) << logText().toStdString();
    EXPECT_FALSE(logLines("expecting a streamUrl field").isEmpty());
    EXPECT_FALSE(logLines("rtmp://host/user").isEmpty());
}

} // namespace
