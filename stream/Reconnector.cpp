#include "stream/Reconnector.h"

#include <QTimer>

namespace {

// Attempts of a series that follow quickly: a short outage is bridged within seconds.
constexpr int quickAttempts = 3;
// Delay of each quick attempt.
constexpr int quickDelayMs = 2000;
// Attempts after the quick ones: together they keep trying for well over a minute.
constexpr int slowAttempts = 10;
// Delay of each slow attempt, sparing a server that is down from a stream of connections.
constexpr int slowDelayMs = 10000;

constexpr int maxAttempts = quickAttempts + slowAttempts;

// The delay before the given attempt of a series (1 is the first).
int delayForAttemptMs(int attempt)
{
    return attempt <= quickAttempts ? quickDelayMs : slowDelayMs;
}

} // namespace

Reconnector::Reconnector(QObject* parent)
    : QObject(parent)
{
}

bool Reconnector::tryReconnect()
{
    if (attempts >= maxAttempts)
        return false;

    waiting = true;
    ++attempts;

    if (timer) {
        // The replaced timer must not fire a second attempt before it is deleted.
        timer->stop();
        timer->deleteLater();
    }
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &Reconnector::onTimeout, Qt::DirectConnection);
    timer->start(delayForAttemptMs(attempts));
    return true;
}

void Reconnector::reset()
{
    if (waiting && timer) {
        timer->stop();
        timer->deleteLater();
        timer = nullptr;
    }
    waiting = false;
    attempts = 0;
}

void Reconnector::onTimeout()
{
    waiting = false;
    emit reconnectTime();
}
