#include "app/CommandLine.h"
#include "app/LanguageTable.h"
#include "app/TestDevices.h"
#include "ui/LangKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageTableTest, KnownCodesPickTheirFileAndEverythingElsePicksItalian)
{
    const struct {
        const char* code;
        const char* baseName;
    } cases[] = {
        {"it", "vividarorez_it"}, {"en", "vividarorez_en"}, {"de", "vividarorez_it"},
        {"fr", "vividarorez_it"}, {"", "vividarorez_it"},   {"EN", "vividarorez_it"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageTable::translationBaseName(c.code), c.baseName) << c.code;
}

TEST(LangKeysTest, KeyWithoutTranslationComesBackAsItself)
{
    EXPECT_EQ(LangKeys::tr("button.start-stream"), "button.start-stream");
    EXPECT_EQ(LangKeys::tr("error.login-attempts-exhausted").arg(2).arg(5),
              "error.login-attempts-exhausted");
}

TEST(CommandLineTest, TestDevicesOptionIsRecognisedOnlyAsAWholeArgument)
{
    EXPECT_TRUE(CommandLine::testDevicesRequested({"vividarorez", "--test-devices"}));
    EXPECT_FALSE(CommandLine::testDevicesRequested({"vividarorez"}));
    EXPECT_FALSE(CommandLine::testDevicesRequested({"vividarorez", "--test-devices=no"}));
}

TEST(TestDevicesTest, ChoiceIsKeptUntilChanged)
{
    setTestDevicesEnabled(true);
    EXPECT_TRUE(testDevicesEnabled());
    setTestDevicesEnabled(false);
    EXPECT_FALSE(testDevicesEnabled());
}

} // namespace
