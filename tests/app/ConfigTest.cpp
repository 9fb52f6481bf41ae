/*
 * Tests the settings store against a real INI file in a temporary folder. It covers defaults when
 * no file exists, the inferred default authentication mode, and encrypted values round-tripping in
 * memory and through the file. It also covers tolerance of a corrupt file and the configurable
 * cipher key and IV. The fixture routes Qt messages into a list for the length of each test, so
 * tests can assert on what the store logged.
 */
#include "app/Config.h"
#include "app/ConfigKeys.h"

#include <QFile>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Collects the plain messages the settings store logs.
QStringList* capturedMessages = nullptr;

// A Qt message handler is a plain function with no user data, so it reaches the list through the
// global. Messages arriving while no test runs are dropped.
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (capturedMessages)
        capturedMessages->append(message);
}

class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is pointed at before the handler goes in, so no captured message finds a null
        // target.
        capturedMessages = &messages;
        previousHandler = qInstallMessageHandler(captureMessage);
    }

    void TearDown() override
    {
        // The old handler is restored before the pointer is cleared, so later messages never reach
        // this fixture's list.
        qInstallMessageHandler(previousHandler);
        capturedMessages = nullptr;
    }

    QString path() const { return dir.filePath("config.ini"); }

    void writeFile(const QByteArray& contents)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Each test gets its own empty folder, removed with the fixture, so no test sees another's
    // file.
    QTemporaryDir dir;
    QStringList messages;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(ConfigTest, WithoutAFileEveryReadGivesTheDefaultAndTheFirstWriteCreatesIt)
{
    {
        // Reads and sync leave no file behind. The file exists only after a write, once this
        // Config has left its scope.
        Config config(path(), nullptr);
        EXPECT_EQ(config.value(ConfigKeys::lang, "it").toString(), "it");
        EXPECT_EQ(config.value(ConfigKeys::volume, 80).toInt(), 80);
        EXPECT_TRUE(config.value(ConfigKeys::isClosedFromMainWindow, true).toBool());
        EXPECT_EQ(config.value(ConfigKeys::mainWindowPosition, QPoint(-1, -1)).toPoint(), QPoint(-1, -1));
        EXPECT_FALSE(config.value(ConfigKeys::resolution, QVariant()).toSize().isValid());
        EXPECT_EQ(config.encryptedValue(ConfigKeys::login, QString()), QString());
        EXPECT_EQ(config.defaultAuthMode(), 0);
        config.sync();
        EXPECT_FALSE(QFile::exists(path()));
        config.setValue(ConfigKeys::appVersion, programVersion);
    }
    EXPECT_TRUE(QFile::exists(path()));
    Config reopened(path(), nullptr);
    EXPECT_EQ(reopened.value(ConfigKeys::appVersion, QString()).toString(), "1.1.0.6");
}

TEST_F(ConfigTest, AuthModeDefaultsToManualOnlyForAnUnversionedFileWithADestination)
{
    // A stream address or key with no version, or an empty one, gives 1. A present version, or no
    // destination at all, gives 0.
    const struct {
        const char* contents;
        int expected;
    } cases[] = {
        {"[General]\nstreamUrl=rtmp://example.invalid/live\n", 1},
        {"[General]\nstreamKey=abc\n", 1},
        {"[General]\nappVersion=\nstreamKey=abc\n", 1},
        {"[General]\nappVersion=1.1.0.6\nstreamUrl=rtmp://example.invalid/live\n", 0},
        {"[General]\nappVersion=1.1.0.6\n", 0},
        {"[General]\nvolume=50\n", 0},
    };
    // writeFile opens write-only and so truncates, which means each case starts from its own
    // contents alone.
    for (const auto& c : cases) {
        writeFile(c.contents);
        Config config(path(), nullptr);
        EXPECT_EQ(config.defaultAuthMode(), c.expected) << c.contents;
    }
}

TEST_F(ConfigTest, StoresAShortLoginAsOneCipherBlockAndReadsItBack)
{
    {
        Config config(path(), nullptr);
        config.setEncryptedValue(ConfigKeys::login, "abc");
        // Three characters fit in one cipher block, so the stored form has 16 characters.
        EXPECT_EQ(config.value(ConfigKeys::login, QString()).toString().size(), 16);
        EXPECT_EQ(config.encryptedValue(ConfigKeys::login, QString()), "abc");
    }
    // Through the file too, whatever escaping the settings library applies to the bytes.
    Config reopened(path(), nullptr);
    EXPECT_EQ(reopened.value(ConfigKeys::login, QString()).toString().size(), 16);
    EXPECT_EQ(reopened.encryptedValue(ConfigKeys::login, QString()), "abc");
    // No message means decoding succeeded quietly in both the in-memory and the reopened pass.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ConfigTest, EmptyValueIsStoredEmptyAndReadWithoutDecryption)
{
    Config config(path(), nullptr);
    config.setEncryptedValue(ConfigKeys::password, "secret");
    // The empty value replaces the secret and is stored as an empty string rather than removed,
    // since the "absent" default is not returned. Reading it attempts no decryption, so nothing is
    // logged.
    config.setEncryptedValue(ConfigKeys::password, QString());
    EXPECT_EQ(config.value(ConfigKeys::password, "absent").toString(), QString());
    EXPECT_EQ(config.encryptedValue(ConfigKeys::password, QString()), QString());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ConfigTest, HandEditedPasswordLogsADecodeFailureAndReadsEmpty)
{
    // Plain text in place of a cipher value fails to decode. Exactly one message is logged and the
    // read gives the empty default.
    writeFile("[General]\npassword=abc\n");
    Config config(path(), nullptr);
    EXPECT_EQ(config.encryptedValue(ConfigKeys::password, QString()), QString());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("failed to decode a string")) << messages[0].toStdString();
}

TEST_F(ConfigTest, NonAsciiLoginRoundTrips)
{
    const QString login = QString::fromUtf8("Zoë Łukasiewicz 東京 ✓ and a rather long tail");
    {
        Config config(path(), nullptr);
        config.setEncryptedValue(ConfigKeys::login, login);
        // The multi-byte UTF-8 text spans several blocks, and the stored length stays a whole
        // number of 16-byte blocks.
        EXPECT_EQ(config.value(ConfigKeys::login, QString()).toString().size() % 16, 0);
    }
    Config reopened(path(), nullptr);
    EXPECT_EQ(reopened.encryptedValue(ConfigKeys::login, QString()), login);
}

TEST_F(ConfigTest, GarbageFileGivesUsableValuesAndStaysWritable)
{
    // Broken headers, control bytes, a non-numeric volume and stray backslashes come first. Then
    // come 4096 bytes stepping by 131 modulo 256 (0, 131, 6, 137, ...); since 131 is odd, every
    // byte value appears.
    QByteArray garbage("[General\n=\n\x01\x02\xff\xfe==[[]]\nvolume=loud\n\\\\\\\n");
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 131) % 256));
    writeFile(garbage);
    Config config(path(), nullptr);
    // Results are ignored on purpose: the reads only have to return, and the write and reopen must
    // still work.
    config.value(ConfigKeys::volume, 80).toInt();
    config.encryptedValue(ConfigKeys::password, QString());
    config.defaultAuthMode();
    config.setValue(ConfigKeys::appVersion, programVersion);
    config.sync();
    Config reopened(path(), nullptr);
    EXPECT_EQ(reopened.value(ConfigKeys::appVersion, QString()).toString(), "1.1.0.6");
}

TEST_F(ConfigTest, CipherKeyAndIvComeFromTheSettingsAndDefaultToTheBuiltInValues)
{
    std::string defaultCipher;
    {
        Config config(path(), nullptr);
        defaultCipher = config.encryptText("abc");
        config.setValue(ConfigKeys::credentialsKey, "00112233445566778899aabbccddeeff");
        config.setValue(ConfigKeys::credentialsIv, "ffeeddccbbaa99887766554433221100");
        // The same text under the built-in key and under the stored key and IV must differ, and
        // the round trip must use the stored pair.
        EXPECT_NE(config.encryptText("abc"), defaultCipher);
        config.setEncryptedValue(ConfigKeys::login, "abc");
        EXPECT_EQ(config.encryptedValue(ConfigKeys::login, QString()), "abc");
    }
    // A value that is not 32 hexadecimal digits falls back to the built-in key, with a warning.
    writeFile("[General]\ncredentialsKey=not-a-key\n");
    // The rewritten file holds only the bad key. The stored IV is gone too, so the cipher text
    // must equal the built-in one exactly.
    Config config(path(), nullptr);
    EXPECT_EQ(config.encryptText("abc"), defaultCipher);
    EXPECT_FALSE(messages.isEmpty());
}

} // namespace
