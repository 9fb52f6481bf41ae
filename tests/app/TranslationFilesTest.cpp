// The compiled translation files beside the program translate every user-visible key, with
// the placeholders the code fills in.
#include "ui/LangKeys.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// One user-visible key and the number of numbered placeholders its translation must contain.
struct KeyCase
{
    const char* key;
    int placeholders; // %1 … %n that the caller fills with QString::arg
};

// The test asserts that this table has 43 entries, so adding a key means changing that count as
// well.
const KeyCase keys[] = {
    {"title.zuv-streamer", 0}, {"title.stream-settings", 0}, {"label.video-devices", 0},
    {"label.resolutions", 0}, {"label.audio-devices", 0}, {"label.volume", 0},
    {"label.auth-mode", 0}, {"label.auth-mode-zuv", 0}, {"label.auth-mode-manual", 0},
    {"label.stream-url", 0}, {"label.stream-key", 0}, {"label.login", 0}, {"label.password", 0},
    {"label.low-quality", 0}, {"label.instructions-link", 1}, {"button.show-stream-settings", 0},
    {"button.minimal-view", 0}, {"button.start-stream", 0}, {"button.stop-stream", 0},
    {"button.exit", 0}, {"button.not-exit", 0}, {"tooltip.minimal-view", 0}, {"tooltip.mute", 0},
    {"tooltip.unmute", 0}, {"tooltip.show-main-window", 0}, {"msg.no-devices-selected", 0},
    {"msg.new-version-available", 1}, {"status.stream-on", 0}, {"status.stream-reconnection", 0},
    {"status.stream-off", 0}, {"prompt.exit", 0}, {"error.no-resolution-supported", 0},
    {"error.no-video-device-selected", 0}, {"error.no-resolution-selected", 0},
    {"error.camera-generic", 0}, {"error.microphone-generic", 0}, {"error.stream-generic", 0},
    {"error.stream-protocol-manual", 0}, {"error.stream-protocol-zuv", 0},
    {"error.buffer-overflow", 0}, {"error.login-failed", 0}, {"error.login-attempts-exhausted", 2},
    {"error.stop-stream-to-change-settings", 0},
};

class TranslationFilesTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // The file is looked up in the program's directory. ASSERT in SetUp stops the test before
        // any key is checked against a missing translator.
        ASSERT_TRUE(translator.load(GetParam(), VIVI_APP_DIR));
        QCoreApplication::installTranslator(&translator);
    }

    // The translator is removed so that the next language's instance does not stack on top of this
    // one.
    void TearDown() override { QCoreApplication::removeTranslator(&translator); }

    QTranslator translator;
};

TEST_P(TranslationFilesTest, EveryKeyIsTranslatedWithItsPlaceholders)
{
    EXPECT_EQ(std::size(keys), 43u);
    for (const KeyCase& c : keys) {
        const QString text = LangKeys::tr(c.key);
        // An untranslated key comes back unchanged, so a missing entry fails here.
        EXPECT_NE(text, QString::fromLatin1(c.key));
        EXPECT_FALSE(text.trimmed().isEmpty()) << c.key;
        // QString("%%1").arg(n) builds "%1", "%2" and "%3". Each must be present exactly when n ≤
        // placeholders. For example, error.login-attempts-exhausted (2) must contain %1 and %2 but
        // not %3.
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(text.contains(QString("%%1").arg(n)), n <= c.placeholders) << c.key << " %" << n;
    }
}

TEST_P(TranslationFilesTest, WaitingTimeIsFilledInAsMinutesAndSeconds)
{
    // 125 s gives 125 / 60 = 2 minutes and 125 % 60 = 5 seconds. With no '%' left, both
    // placeholders were filled.
    const int waitSeconds = 125;
    const QString text =
        LangKeys::tr("error.login-attempts-exhausted").arg(waitSeconds / 60).arg(waitSeconds % 60);
    EXPECT_TRUE(text.contains("2")) << text.toStdString();
    EXPECT_TRUE(text.contains("5")) << text.toStdString();
    EXPECT_FALSE(text.contains('%')) << text.toStdString();
}

// Each instance is named after its file, so a failure shows which language it came from.
INSTANTIATE_TEST_SUITE_P(Languages, TranslationFilesTest,
                         ::testing::Values("vividarorez_it", "vividarorez_en"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
