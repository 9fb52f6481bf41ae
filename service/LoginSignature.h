#pragma once

#include <QByteArray>
#include <QString>

class Config;

// The login's HMAC-SHA256 signature, which proves to the service that the request comes from
// this program. Free functions, called on the main thread.

// The signing key shared with the service when config.ini sets no "serviceSigningKey".
inline constexpr const char* defaultServiceSigningKeyHex = "b955676bc6d4f69269447cdc1316affa";

// The 16-byte signing key: "serviceSigningKey" when it holds 32 hexadecimal digits, otherwise
// (with a warning that never shows the value) the built-in key.
QByteArray serviceSigningKey(Config* config);

// HMAC-SHA256 over the UTF-8 login immediately followed by the UTF-8 password, as 64 lowercase
// hexadecimal digits; empty when the computation fails.
QString loginSignature(const QString& login, const QString& password, const QByteArray& key);
