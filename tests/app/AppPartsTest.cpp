/*
 * Tests small application pieces: how a language code picks a translation base name, that a key
 * without a translation comes back unchanged, how the test-devices option is matched, that the
 * test-devices switch keeps its last value, and that malformed instance-termination arguments end
 * nothing.
 */
#include "app/CommandLine.h"
#include "app/LanguageTable.h"
#include "app/TestDevices.h"
#include "platform/process/InstanceTerminator.h"
#include "ui/LangKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LanguageTableTest, KnownCodesPickTheirFileAndEverythingElsePicksItalian)
{
    // Matching is exact and case-sensitive. Only "it" and "en" pick their own file, so "EN", "de",
    // "fr" and the empty code all get the Italian one.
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
    // arg() on a string without placeholders returns it unchanged, so applying arguments still
    // leaves the bare key.
    EXPECT_EQ(LangKeys::tr("error.login-attempts-exhausted").arg(2).arg(5),
              "error.login-attempts-exhausted");
}

TEST(CommandLineTest, TestDevicesOptionIsRecognisedOnlyAsAWholeArgument)
{
    EXPECT_TRUE(CommandLine::testDevicesRequested({"vividarorez", "--test-devices"}));
    EXPECT_FALSE(CommandLine::testDevicesRequested({"vividarorez"}));
    // An option with a value attached is not the bare flag and does not count.
    EXPECT_FALSE(CommandLine::testDevicesRequested({"vividarorez", "--test-devices=no"}));
}

TEST(TestDevicesTest, ChoiceIsKeptUntilChanged)
{
    setTestDevicesEnabled(true);
    EXPECT_TRUE(testDevicesEnabled());
    setTestDevicesEnabled(false);
    EXPECT_FALSE(testDevicesEnabled());
}

TEST(InstanceTerminatorTest, MalformedCommandLineEndsNothing)
{
    // Each case names the option but lacks a single positive integer after it: the value is
    // missing, non-numeric, zero, has trailing characters, or is followed by a second value.
    const struct {
        std::vector<const char*> arguments;
    } cases[] = {
        {{"vividarorez", "--end-other-instances"}},
        {{"vividarorez", "--end-other-instances", "abc"}},
        {{"vividarorez", "--end-other-instances", "0"}},
        {{"vividarorez", "--end-other-instances", "12x"}},
        {{"vividarorez", "--end-other-instances", "12", "13"}},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        // The option is present in every case, so isRequested must hold; run then answers 2
        // without ending anything.
        ASSERT_TRUE(InstanceTerminator::isRequested(int(argv.size()), argv.data()));
        EXPECT_EQ(InstanceTerminator::run(int(argv.size()), argv.data()), 2);
    }
}

} // namespace
