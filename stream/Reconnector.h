#pragma once

#include <QObject>

class QTimer;

// Paces automatic reconnection after a broken stream: each attempt is scheduled on a fresh
// single-shot timer, quickly at first and then more slowly, until the series is exhausted.
// Lives on the main thread.
class Reconnector : public QObject
{
    Q_OBJECT

public:
    explicit Reconnector(QObject* parent);

    // Schedules the next attempt; false when the series has no attempt left.
    bool tryReconnect();
    // Cancels a scheduled attempt and starts a new series.
    void reset();

signals:
    void reconnectTime();

private:
    void onTimeout();

    QTimer* timer = nullptr;
    int attempts = 0;
    bool waiting = false;
};
