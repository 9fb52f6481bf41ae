#pragma once

#include "app/Logger.h"

#include <QAuthenticator>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>

class Config;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

// The web service client: the login, which turns the user's service credentials into the RTMP
// stream URL and key, and the query for the newest published version. Both are HTTPS form posts
// with the system's certificate verification. Lives on the main thread; every callback runs
// there, exactly once per request, when the reply has finished or has waited too long. Requests
// still pending when the client is destroyed are dropped without a callback, because the
// callers' state may already be gone by then.
class ZuvApiClient : public QObject
{
    Q_OBJECT

public:
    enum LoginError { LoginFailed = 0, AttemptsExhausted = 1 };
    Q_ENUM(LoginError)

    using LoginSuccess = std::function<void(const QString& streamKey, const QString& streamUrl)>;
    using LoginFailure = std::function<void(LoginError error, QMap<QString, QVariant> details)>;
    using VersionSuccess = std::function<void(const QString& version)>;
    using VersionFailure = std::function<void()>;

    ZuvApiClient(QObject* parent, Config* config);
    ~ZuvApiClient() override;

    void login(const QString& login, const QString& password, LoginSuccess onSuccess,
               LoginFailure onError);
    void getLatestVersion(VersionSuccess onSuccess, VersionFailure onFailure);

    // How long a request may wait for its whole reply before it is answered as failed.
    void setReplyTimeout(std::chrono::milliseconds timeout);

private slots:
    void onAuthRequired(QNetworkReply* reply, QAuthenticator* authenticator);

private:
    void forgetCookiesWhenCredentialsChange(const QUrl& url, const QString& login,
                                            const QString& password);
    QNetworkReply* postForm(const QUrl& url, const QByteArray& body);
    void whenFinished(QNetworkReply* reply, std::function<void(QNetworkReply*)> handler);
    QString errorText(QNetworkReply* reply) const;

    void handleLoginReply(QNetworkReply* reply, const LoginSuccess& onSuccess,
                          const LoginFailure& onError);
    void handleVersionReply(QNetworkReply* reply, const VersionSuccess& onSuccess,
                            const VersionFailure& onFailure);

    Logger logger;
    QNetworkAccessManager* networkManager;
    Config* config;
    QString lastLogin;
    QString lastPassword;
    std::chrono::milliseconds replyTimeout;
};
