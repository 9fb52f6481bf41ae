/*
 * Wraps one INI settings file and adds reversible encryption for chosen string values. Plain
 * values pass straight through value and setValue. encryptedValue and setEncryptedValue convert
 * between UTF-8 text and AES-CBC ciphertext, kept in the file as one Latin-1 character per
 * ciphertext byte. The cipher's key and IV are read from the same file on every call, with a
 * fallback to fixed defaults. Cipher failures are logged and not rethrown, so callers get whatever
 * output was produced before the failure.
 */
#include "app/Config.h"

#include "app/ConfigKeys.h"

#include <QCoreApplication>
#include <QDebug>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>

namespace {

// Defaults of "credentialsKey" and "credentialsIv": the fixed values all stored credentials
// were encrypted with.
constexpr const char* defaultCredentialsKeyHex = "5AED849949366D612F8519E52FE58335";
constexpr const char* defaultCredentialsIvHex = "C39CDDA768948ED70374C7D218613133";
constexpr size_t aesBlockBytes = 16;

// QByteArray::fromHex skips characters that are not hexadecimal digits, so any text that decodes
// to exactly 16 bytes is accepted. Anything else falls back to the default, and that covers an
// empty or missing setting too. The fallback is used without a second length check.
std::string decodeHex16(const QString& hex, const char* fallbackHex)
{
    QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (bytes.size() != int(aesBlockBytes)) {
        qWarning() << "A credentials cipher setting is not 32 hexadecimal digits; using the default";
        bytes = QByteArray::fromHex(fallbackHex);
    }
    // The conversion uses the array's size, so zero bytes inside the key or IV are kept.
    return bytes.toStdString();
}

} // namespace

// config.ini is looked for beside the executable, not in the working directory.
Config::Config(QObject* parent)
    : Config(QCoreApplication::applicationDirPath() + "/config.ini", parent)
{
}

Config::Config(const QString& filePath, QObject* parent)
    : QObject(parent)
    , settings(new QSettings(filePath, QSettings::IniFormat, this))
{
}

QVariant Config::value(const QString& key, const QVariant& defaultValue) const
{
    return settings->value(key, defaultValue);
}

void Config::setValue(const QString& key, const QVariant& value)
{
    settings->setValue(key, value);
}

QString Config::encryptedValue(const QString& key, const QString& defaultValue) const
{
    const QString stored = settings->value(key, QString()).toString();
    // A missing key and an empty stored value both return defaultValue without any decryption.
    if (stored.isEmpty())
        return defaultValue;
    // Values written by setEncryptedValue hold only characters 0–255, so toLatin1 gives back the
    // raw ciphertext bytes unchanged.
    const std::string plain = decryptText(stored.toLatin1().toStdString());
    return QString::fromUtf8(plain.data(), int(plain.size()));
}

void Config::setEncryptedValue(const QString& key, const QString& text)
{
    // Empty text is stored as an empty string rather than encrypted, and encryptedValue reads that
    // back as its default.
    if (text.isEmpty()) {
        settings->setValue(key, QString());
        return;
    }
    const std::string cipher = encryptText(text.toUtf8().toStdString());
    settings->setValue(key, QString::fromLatin1(cipher.data(), int(cipher.size())));
}

std::string Config::encryptText(const std::string& plain) const
{
    std::string cipher;
    try {
        // The key and IV are read anew on each call, so a changed credentialsKey or credentialsIv
        // affects every later call.
        const std::string key = cipherKey();
        const std::string iv = cipherIv();
        // decodeHex16 always yields 16 bytes, so this is AES-128.
        CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption encryption(
            reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size(),
            reinterpret_cast<const CryptoPP::byte*>(iv.data()));
        // With PKCS padding the ciphertext is always a whole number of 16-byte blocks, and at
        // least one byte longer than the input. A 5-byte text becomes 16 bytes, and a 16-byte text
        // becomes 32.
        CryptoPP::StringSource source(plain, true,
            new CryptoPP::StreamTransformationFilter(encryption, new CryptoPP::StringSink(cipher),
                CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING));
    } catch (const CryptoPP::Exception& error) {
        qInfo() << "failed to encode a string" << QString::fromStdString(error.what());
    }
    return cipher;
}

std::string Config::decryptText(const std::string& cipher) const
{
    std::string plain;
    try {
        const std::string key = cipherKey();
        const std::string iv = cipherIv();
        CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption decryption(
            reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size(),
            reinterpret_cast<const CryptoPP::byte*>(iv.data()));
        // Removing the padding fails for a wrong key or damaged input in most cases; the exception
        // is caught below.
        CryptoPP::StringSource source(cipher, true,
            new CryptoPP::StreamTransformationFilter(decryption, new CryptoPP::StringSink(plain),
                CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING));
    } catch (const CryptoPP::Exception& error) {
        qInfo() << "failed to decode a string" << QString::fromStdString(error.what());
    }
    return plain;
}

int Config::defaultAuthMode() const
{
    const QString version = value(ConfigKeys::appVersion, QString()).toString();
    const QString url = value(ConfigKeys::streamUrl, QString()).toString();
    const QString key = value(ConfigKeys::streamKey, QString()).toString();
    // Worked cases: no appVersion and a non-empty streamUrl give 1. Any recorded appVersion gives
    // 0, whatever the destination. A file with no appVersion, no URL and no key gives 0.
    return (version.isEmpty() && (!url.isEmpty() || !key.isEmpty())) ? 1 : 0;
}

void Config::sync()
{
    settings->sync();
}

QString Config::fileName() const
{
    return settings->fileName();
}

std::string Config::cipherKey() const
{
    // The default passed to value covers a missing setting; the second argument covers a setting
    // that is present but malformed.
    return decodeHex16(value(ConfigKeys::credentialsKey, defaultCredentialsKeyHex).toString(),
                       defaultCredentialsKeyHex);
}

std::string Config::cipherIv() const
{
    return decodeHex16(value(ConfigKeys::credentialsIv, defaultCredentialsIvHex).toString(),
                       defaultCredentialsIvHex);
}
