#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <string>

// The settings store: config.ini beside the executable, INI format, general section only.
// "login" and "password" are kept AES-128-CBC encrypted (PKCS #7), one character per
// ciphertext byte. Lives on the main thread; holds no lock.
class Config : public QObject
{
    Q_OBJECT

public:
    explicit Config(QObject* parent);
    // Opens another file; for tools and tests that must not touch the program's own file.
    Config(const QString& filePath, QObject* parent);

    QVariant value(const QString& key, const QVariant& defaultValue) const;
    void setValue(const QString& key, const QVariant& value);

    QString encryptedValue(const QString& key, const QString& defaultValue) const;
    void setEncryptedValue(const QString& key, const QString& text);

    std::string encryptText(const std::string& plain) const;
    std::string decryptText(const std::string& cipher) const;

    // The "authMode" default: 1 (manual) for a file written before versions were recorded
    // that already holds a destination, else 0 (service login).
    int defaultAuthMode() const;

    void sync();
    QString fileName() const;

private:
    std::string cipherKey() const;
    std::string cipherIv() const;

    QSettings* settings;
};
