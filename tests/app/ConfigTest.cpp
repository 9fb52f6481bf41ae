#include "app/Config.h"
#include "app/ConfigKeys.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ConfigTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("config.ini"); }
};

TEST_F(ConfigTest, StoresAShortLoginAsOneCipherBlockAndReadsItBack)
{
    Config config(path(), nullptr);
    config.setEncryptedValue(ConfigKeys::login, "abc");
    EXPECT_EQ(config.value(ConfigKeys::login, QString()).toString().size(), 16);
    EXPECT_EQ(config.encryptedValue(ConfigKeys::login, QString()), "abc");
}

} // namespace
