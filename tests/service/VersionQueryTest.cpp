/*
 * Tests of the client's latest-version query against the test service. A table of reply modes
 * switches the service's answer, and each mode must produce one callback with the expected outcome
 * and a matching log line. Further cases check the exact request the client sends, the logging of
 * a status other than ok, and following a redirect.
 */
#include "ServiceClientFixture.h"

#include "app/ConfigKeys.h"

#include <QJsonArray>

namespace {

struct VersionReplyCase
{
    const char* name;
    const char* mode;
    const char* version; // nullptr: the query fails
    // A substring that at least one log line must contain.
    const char* loggedText;
};

void PrintTo(const VersionReplyCase& reply, std::ostream* out)
{
    *out << reply.name;
}

// Each mode is written to the service's version-mode control file. The remaining columns state
// what the client must make of that reply: a version, or failure, and the text that must be
// logged. NoVersionKey logs the ordinary finished message yet still fails.
const VersionReplyCase versionReplyCases[] = {
    {"LatestVersionAmongOtherKeys", "ok", "1.2.0.0", "The latest version request finished"},
    {"WindowsLineBreaks", "crlf", "1.2.0.0", "The latest version request finished"},
    {"LaterKeyWins", "duplicate", "1.2.0.0", "The latest version request finished"},
    {"EmptyValue", "empty-value", nullptr, "Failed to parse the line: latestVersion="},
    {"NoVersionKey", "no-version", nullptr, "The latest version request finished"},
    {"StatusOtherThanOk", "not-ok", nullptr, "Status Code 200"},
    {"HttpError", "http-500", nullptr, "FINISHED WITH ERROR:"},
};

class VersionReplyTest : public ServiceClientFixture,
                         public ::testing::WithParamInterface<VersionReplyCase>
{
};

TEST_P(VersionReplyTest, EndsInExactlyOneMatchingCallback)
{
    const VersionReplyCase& reply = GetParam();
    service->setVersionMode(reply.mode);

    const VersionOutcome outcome = versionQueryAndWait();

    EXPECT_EQ(outcome.callbacks, 1);
    // Success is expected exactly when the row names a version.
    EXPECT_EQ(outcome.succeeded, reply.version != nullptr);
    if (reply.version) {
        EXPECT_EQ(outcome.version, reply.version);
    }
    // On failure the whole log is printed, so it shows what was logged instead.
    EXPECT_FALSE(logLines(reply.loggedText).isEmpty()) << logText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Replies, VersionReplyTest, ::testing::ValuesIn(versionReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

using VersionQueryTest = ServiceClientFixture;

TEST_F(VersionQueryTest, PostsAnEmptyFormWithTheFixedHeaders)
{
    ASSERT_TRUE(versionQueryAndWait().succeeded);

    const QList<QJsonObject> requests = service->requests();
    ASSERT_EQ(requests.size(), 1);
    // The call name travels in the URL query and not in the form body, which is why fields must be
    // empty.
    EXPECT_EQ(requests[0]["path"].toString(), "/services/vividarorez.php");
    EXPECT_EQ(requests[0]["query"].toString(), "call=getLatestVersion");
    EXPECT_EQ(requests[0]["userAgent"].toString(), "zuv-streamer");
    EXPECT_EQ(requests[0]["contentType"].toString(), "application/x-www-form-urlencoded");
    EXPECT_TRUE(requests[0]["fields"].toArray().isEmpty());
}

TEST_F(VersionQueryTest, LogsTheLinesOfAStatusOtherThanOkAsCritical)
{
    service->setVersionMode("not-ok");

    EXPECT_FALSE(versionQueryAndWait().succeeded);

    // Each line of the service's message must be logged exactly once, at error level, with the
    // log's tab-separated prefix.
    for (const char* line : {"version service paused", "back tomorrow"}) {
        const QStringList logged = logLines(line);
        ASSERT_EQ(logged.size(), 1) << line;
        EXPECT_TRUE(logged.first().startsWith("\tERROR:\t")) << logged.first().toStdString();
    }
    EXPECT_TRUE(logLines("MAINTENANCE").isEmpty());
}

TEST_F(VersionQueryTest, FollowsARedirectWithinHttps)
{
    // Pointing the base address at moved/ makes the service redirect. Following the redirect gives
    // two recorded requests, and only the second reaches the real path.
    config->setValue(ConfigKeys::zuvAddress, service->baseAddress() + "moved/");

    const VersionOutcome outcome = versionQueryAndWait();

    EXPECT_EQ(outcome.version, "1.2.0.0");
    const QList<QJsonObject> requests = service->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1]["path"].toString(), "/services/vividarorez.php");
}

} // namespace
