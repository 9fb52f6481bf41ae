/*
 * Checks that each service address is the configured base, or the default base when none is set,
 * with a fixed path appended, and that a changed base takes effect on the next call.
 */
#include "app/Config.h"
#include "app/ConfigKeys.h"
#include "service/ServiceAddresses.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct AddressCase
{
    const char* name;
    const char* zuvAddress; // nullptr: not in config.ini
    const char* base;       // what every address starts with
    const char* action;
};

void PrintTo(const AddressCase& address, std::ostream* out)
{
    *out << address.name;
}

const AddressCase addressCases[] = {
    {"DefaultBase", nullptr, defaultServiceBaseAddress, "https://service.vividarorez.example/action.php"},
    {"TestBase", "https://127.0.0.1:8443/zuv/", "https://127.0.0.1:8443/zuv/",
     "https://127.0.0.1:8443/zuv/action.php"},
    // The base is used as it stands; a missing slash glues the path onto its last segment.
    {"BaseWithoutFinalSlash", "https://127.0.0.1:8443/zuv", "https://127.0.0.1:8443/zuv",
     "https://127.0.0.1:8443/zuvaction.php"},
};

class ServiceAddressesTest : public ::testing::TestWithParam<AddressCase>
{
protected:
    QTemporaryDir folder;
};

TEST_P(ServiceAddressesTest, AppendsEachPathToTheConfiguredBase)
{
    const AddressCase& address = GetParam();
    // A fresh config file per case, so the default case sees no address.
    Config config(folder.filePath("config.ini"), nullptr);
    if (address.zuvAddress)
        config.setValue(ConfigKeys::zuvAddress, address.zuvAddress);
    const QString base = address.base;

    EXPECT_EQ(serviceActionUrl(&config), address.action);
    EXPECT_EQ(serviceApiUrl(&config), base + "services/vividarorez.php");
    EXPECT_EQ(instructionsUrl(&config), base + "vividarorez.php");
    EXPECT_EQ(updateDownloadUrl("1.1.0.7", &config), base + "download/VIVidarorez_1.1.0.7.exe");
}

INSTANTIATE_TEST_SUITE_P(Bases, ServiceAddressesTest, ::testing::ValuesIn(addressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceAddresses, ReadTheBaseAnewOnEveryCall)
{
    QTemporaryDir folder;
    Config config(folder.filePath("config.ini"), nullptr);
    EXPECT_TRUE(updateDownloadUrl("1.1.0.7", &config).startsWith(defaultServiceBaseAddress));

    // The same Config object is reused, so a base cached from the first call would still yield the
    // default here.
    config.setValue(ConfigKeys::zuvAddress, "https://moved.example/");

    EXPECT_EQ(updateDownloadUrl("1.1.0.7", &config), "https://moved.example/download/VIVidarorez_1.1.0.7.exe");
}

} // namespace
