/*
 * serviceSigningKey reads the configured hex key and falls back to the built-in one unless the
 * setting is exactly 32 hex digits. loginSignature feeds the joined UTF-8 login and password
 * through a Crypto++ pipeline of HMAC-SHA256 and a hex encoder.
 */
#include "service/LoginSignature.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"

#include <QDebug>
#include <QRegularExpression>

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/hmac.h>
#include <cryptopp/sha.h>

QByteArray serviceSigningKey(Config* config)
{
    static const QRegularExpression sixteenBytesInHex("^[0-9A-Fa-f]{32}$");
    const QString configured =
        config->value(ConfigKeys::serviceSigningKey, QString(defaultServiceSigningKeyHex)).toString();
    if (!sixteenBytesInHex.match(configured).hasMatch()) {
        qWarning() << "The service signing key setting is not 32 hexadecimal digits; using the built-in key";
        return QByteArray::fromHex(defaultServiceSigningKeyHex);
    }
    // The pattern has already guaranteed 32 valid digits, so fromHex yields exactly 16 bytes.
    return QByteArray::fromHex(configured.toLatin1());
}

QString loginSignature(const QString& login, const QString& password, const QByteArray& key)
{
    const std::string signedText = (login.toUtf8() + password.toUtf8()).toStdString();
    std::string signature;
    try {
        CryptoPP::HMAC<CryptoPP::SHA256> hmac(reinterpret_cast<const CryptoPP::byte*>(key.constData()),
                                              size_t(key.size()));
        // Each filter passed with new is owned by the one that receives it, so the chain is
        // released when source goes out of scope; the false argument selects lowercase digits.
        CryptoPP::StringSource source(signedText, true,
            new CryptoPP::HashFilter(hmac,
                new CryptoPP::HexEncoder(new CryptoPP::StringSink(signature), false)));
    } catch (const CryptoPP::Exception& error) {
        qInfo() << "failed to encode HMAC" << QString::fromStdString(error.what());
        return QString();
    }
    return QString::fromStdString(signature);
}
