/*
 * Checks how the client's pending requests end: several held together are each answered once, and
 * a reply that never comes yields one failure after the reply timeout. Destroying the client, even
 * from inside its own callback, drops every pending callback. The test service's gather, never and
 * per-login modes control when and how it replies.
 */
#include "ServiceClientFixture.h"

#include <QTest>

#include <chrono>

namespace {

using namespace std::chrono_literals;

using RequestLifetimeTest = ServiceClientFixture;

// Long enough for the whole exchange on a loaded machine, short enough to keep the test quick.
constexpr auto shortReplyTimeout = 1500ms;
// How long the service waits for the test to send all its requests together.
constexpr int requestsArrivedTimeoutMs = 15000;

// Polls until the service has recorded at least count requests, so a test knows they left the
// client before acting; returns false after the 15 s bound.
bool waitForRequests(ZuvTestService& service, int count)
{
    return QTest::qWaitFor([&] { return service.requests().size() >= count; },
                           requestsArrivedTimeoutMs);
}

TEST_F(RequestLifetimeTest, AnswersEachOfSeveralPendingRequestsOnce)
{
    const QStringList users = {"ann", "bob", "cyd"};
    constexpr int versionQueries = 2;
    // The service holds every request until all are there, so they are truly pending together.
    service->setGather(users.size() + versionQueries);
    // per-login gives each user its own key and URL, so a reply delivered to the wrong callback
    // shows.
    service->setLoginMode("per-login");

    QList<std::shared_ptr<LoginOutcome>> logins;
    for (const QString& user : users)
        logins << startLogin(user, "pass-of-" + user);
    QList<std::shared_ptr<VersionOutcome>> versions;
    for (int i = 0; i < versionQueries; ++i)
        versions << startVersionQuery();

    for (int i = 0; i < users.size(); ++i) {
        ASSERT_TRUE(waitForCallback(logins[i]->callbacks));
        EXPECT_EQ(logins[i]->streamKey, "key-for-" + users[i]);
        EXPECT_EQ(logins[i]->streamUrl, "rtmp://host/" + users[i]);
    }
    for (const auto& version : versions) {
        ASSERT_TRUE(waitForCallback(version->callbacks));
        EXPECT_EQ(version->version, "1.2.0.0");
    }
    // A short pause lets any duplicate callback arrive before the counts are checked.
    QTest::qWait(200);
    for (const auto& login : logins)
        EXPECT_EQ(login->callbacks, 1);
    for (const auto& version : versions)
        EXPECT_EQ(version->callbacks, 1);
    for (const QJsonObject& request : service->requests()) {
        // Requests held by the gather carry heldWith, the count the service had when it released
        // them; all five (3 logins plus 2 version queries) must have been there together.
        if (request.contains("heldWith")) {
            EXPECT_EQ(request["heldWith"].toInt(), users.size() + versionQueries);
        }
    }
}

TEST_F(RequestLifetimeTest, AnswersAReplyThatNeverComesWithOneFailureAfterTheTimeout)
{
    service->setLoginMode("never");
    service->setVersionMode("never");
    // Set before starting the requests, so both run under the short timeout.
    client->setReplyTimeout(shortReplyTimeout);

    const auto login = startLogin("user", "pass-word-8");
    const auto version = startVersionQuery();
    ASSERT_TRUE(waitForCallback(login->callbacks));
    ASSERT_TRUE(waitForCallback(version->callbacks));
    // Waiting twice the timeout gives a second failure callback time to appear if one would.
    QTest::qWait(int(2 * shortReplyTimeout.count()));

    EXPECT_EQ(login->callbacks, 1);
    EXPECT_FALSE(login->succeeded);
    EXPECT_EQ(login->error, ZuvApiClient::LoginFailed);
    EXPECT_EQ(version->callbacks, 1);
    EXPECT_FALSE(version->succeeded);
    // With 1500 ms the expected text reads no reply within 1500 ms, once for the login and once
    // for the version query.
    const QString timedOut = QString("no reply within %1 ms").arg(shortReplyTimeout.count());
    EXPECT_EQ(logLines("LOGIN ERROR: " + timedOut).size(), 1) << logText().toStdString();
    EXPECT_EQ(logLines("FINISHED WITH ERROR: " + timedOut).size(), 1);
}

TEST_F(RequestLifetimeTest, DropsPendingCallbacksWhenTheClientIsDestroyed)
{
    service->setLoginMode("never");
    service->setVersionMode("never");
    const auto login = startLogin("user", "pass-word-9");
    const auto version = startVersionQuery();
    ASSERT_TRUE(waitForRequests(*service, 2));

    // The client is destroyed while the service still holds both requests; the wait then gives any
    // late callback a chance to run.
    client.reset();
    QTest::qWait(200);

    EXPECT_EQ(login->callbacks, 0);
    EXPECT_EQ(version->callbacks, 0);
    // The callbacks themselves are gone with the client, and what they held is released.
    EXPECT_EQ(login.use_count(), 1);
    EXPECT_EQ(version.use_count(), 1);
}

// loginMode chooses whether the login's callback runs on the reply or on the timeout.
struct LastCallback
{
    const char* name;
    const char* loginMode;
};

void PrintTo(const LastCallback& last, std::ostream* out)
{
    *out << last.name;
}

// The callbacks that may run while the network library is still busy with the reply.
const LastCallback lastCallbacks[] = {
    {"AfterTheReply", "success"},
    {"AfterTheTimeout", "never"},
};

class DestroyedInCallbackTest : public ServiceClientFixture,
                                public ::testing::WithParamInterface<LastCallback>
{
};

TEST_P(DestroyedInCallbackTest, SurvivesAndCallsNothingElse)
{
    service->setVersionMode("never");
    service->setLoginMode(GetParam().loginMode);
    const auto pendingVersion = startVersionQuery();
    ASSERT_TRUE(waitForRequests(*service, 1));
    // Only the login is given the short time; the version query stays pending throughout.
    client->setReplyTimeout(shortReplyTimeout);

    int callbacks = 0;
    client->login(
        "user", "pass-word-10",
        [&](const QString&, const QString&) {
            ++callbacks;
            // The client is reset inside its own callback; the test passes if nothing crashes and
            // no other callback runs afterwards.
            client.reset();
        },
        [&](ZuvApiClient::LoginError, QMap<QString, QVariant>) {
            ++callbacks;
            client.reset();
        });
    ASSERT_TRUE(waitForCallback(callbacks));
    QTest::qWait(int(2 * shortReplyTimeout.count()));

    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(client, nullptr);
    // The version query pending in the same client never gets a callback once the client is gone.
    EXPECT_EQ(pendingVersion->callbacks, 0);
}

INSTANTIATE_TEST_SUITE_P(LastCallbacks, DestroyedInCallbackTest, ::testing::ValuesIn(lastCallbacks),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
