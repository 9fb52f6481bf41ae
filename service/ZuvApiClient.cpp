#include "service/ZuvApiClient.h"

#include "service/EnvironmentAuthorities.h"
#include "service/LoginReply.h"
#include "service/LoginSignature.h"
#include "service/ServiceAddresses.h"
#include "service/VersionReply.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Bounds the wait for a service that accepted the connection but never answers; the caller
// then gets its failure callback like for any other network error.
constexpr std::chrono::milliseconds defaultReplyTimeout{30000};

// Set on a reply that was abandoned for taking too long: the time it was given, in ms.
constexpr const char* timedOutAfterProperty = "timedOutAfterMs";

QUrl withQueryItem(const QString& address, const QString& name, const QString& value)
{
    QUrl url(address);
    QUrlQuery query(url);
    query.addQueryItem(name, value);
    url.setQuery(query);
    return url;
}

// Every character outside the unreserved set is percent-encoded, so "+", "&" and "=" in a
// password reach the service unchanged.
QByteArray formField(const char* name, const QString& value)
{
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

} // namespace

ZuvApiClient::ZuvApiClient(QObject* parent, Config* config)
    : QObject(parent)
    , logger("ZuvApiClient")
    , networkManager(new QNetworkAccessManager(this))
    , config(config)
    , replyTimeout(defaultReplyTimeout)
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    EnvironmentAuthorities::trustInDefaultConfiguration();
    connect(networkManager, &QNetworkAccessManager::authenticationRequired, this,
            &ZuvApiClient::onAuthRequired);
}

ZuvApiClient::~ZuvApiClient()
{
    // Aborting emits "finished"; the connections go first so no callback runs from here.
    const QList<QNetworkReply*> pending = networkManager->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : pending) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
}

void ZuvApiClient::setReplyTimeout(std::chrono::milliseconds timeout)
{
    replyTimeout = timeout;
}

void ZuvApiClient::login(const QString& login, const QString& password, LoginSuccess onSuccess,
                         LoginFailure onError)
{
    const QString signature = loginSignature(login, password, serviceSigningKey(config));
    const QUrl url = withQueryItem(serviceActionUrl(config), "do", "login-zuvstreamer");
    forgetCookiesWhenCredentialsChange(url, login, password);
    const QByteArray body = formField("login", login) + '&' + formField("pass", password) + '&'
                            + formField("signature", signature);
    QNetworkReply* reply = postForm(url, body);
    whenFinished(reply, [this, onSuccess, onError](QNetworkReply* finished) {
        handleLoginReply(finished, onSuccess, onError);
    });
}

void ZuvApiClient::getLatestVersion(VersionSuccess onSuccess, VersionFailure onFailure)
{
    const QUrl url = withQueryItem(serviceApiUrl(config), "call", "getLatestVersion");
    QNetworkReply* reply = postForm(url, QByteArray());
    whenFinished(reply, [this, onSuccess, onFailure](QNetworkReply* finished) {
        handleVersionReply(finished, onSuccess, onFailure);
    });
}

void ZuvApiClient::onAuthRequired(QNetworkReply*, QAuthenticator*)
{
    logger.info() << "AUTH REQUIRED!";
}

// The service's session survives repeated logins of one user but must not carry over to
// other credentials.
void ZuvApiClient::forgetCookiesWhenCredentialsChange(const QUrl& url, const QString& login,
                                                      const QString& password)
{
    if (login == lastLogin && password == lastPassword)
        return;
    QNetworkCookieJar* jar = networkManager->cookieJar();
    for (const QNetworkCookie& cookie : jar->cookiesForUrl(url))
        jar->deleteCookie(cookie);
    lastLogin = login;
    lastPassword = password;
}

QNetworkReply* ZuvApiClient::postForm(const QUrl& url, const QByteArray& body)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, "zuv-streamer");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // Redirects are followed, but never from HTTPS to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    return networkManager->post(request, body);
}

void ZuvApiClient::whenFinished(QNetworkReply* reply, std::function<void(QNetworkReply*)> handler)
{
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    const int timeoutMs = int(replyTimeout.count());
    connect(deadline, &QTimer::timeout, reply, [reply, timeoutMs] {
        reply->setProperty(timedOutAfterProperty, timeoutMs);
        reply->abort();
    });
    deadline->start(replyTimeout);

    connect(reply, &QNetworkReply::finished, this, [this, reply, deadline, handler] {
        deadline->stop();
        // The handler runs from the event loop rather than inside the network library's own
        // calls (an abort, for one), so the callback it ends with may even destroy this client.
        QMetaObject::invokeMethod(this, [reply, handler] {
            reply->deleteLater();
            handler(reply);
        }, Qt::QueuedConnection);
    });
}

QString ZuvApiClient::errorText(QNetworkReply* reply) const
{
    const QVariant timedOutAfter = reply->property(timedOutAfterProperty);
    if (timedOutAfter.isValid())
        return QString("no reply within %1 ms").arg(timedOutAfter.toInt());
    return reply->errorString();
}

void ZuvApiClient::handleLoginReply(QNetworkReply* reply, const LoginSuccess& onSuccess,
                                    const LoginFailure& onError)
{
    logger.info() << "Login request finished";
    if (reply->error() != QNetworkReply::NoError) {
        logger.info() << "LOGIN ERROR:" << errorText(reply);
        onError(LoginFailed, {});
        return;
    }
    const LoginReply parsed = parseLoginReply(reply->readAll());
    switch (parsed.outcome) {
    case LoginReply::Outcome::Success:
        onSuccess(parsed.streamKey, parsed.streamUrl);
        return;
    case LoginReply::Outcome::AttemptsExhausted:
        onError(AttemptsExhausted, {{"timeLeftSeconds", parsed.timeLeftSeconds}});
        return;
    case LoginReply::Outcome::Failed:
        onError(LoginFailed, {});
        return;
    }
}

void ZuvApiClient::handleVersionReply(QNetworkReply* reply, const VersionSuccess& onSuccess,
                                      const VersionFailure& onFailure)
{
    logger.info() << "The latest version request finished";
    if (reply->error() != QNetworkReply::NoError) {
        logger.info() << "FINISHED WITH ERROR:" << errorText(reply);
        onFailure();
        return;
    }
    const QMap<QString, QString> keys = parseVersionReply(
        reply->readAll(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute), logger);
    if (keys.contains("latestVersion"))
        onSuccess(keys.value("latestVersion"));
    else
        onFailure();
}
