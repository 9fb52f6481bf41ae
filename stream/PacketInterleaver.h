#pragma once

#include "stream/QueuedPacket.h"

#include <deque>
#include <functional>

// Holds audio and video packages in two queues and releases them in time-stamp order: the
// newest package of each kind waits until one of the other kind with an equal or later stamp
// exists (audio first on equal stamps). Without audio every video package leaves at once.
// Used on the stream engine's worker thread by the publisher.
class PacketInterleaver
{
public:
    // Writes one package; false when the write failed.
    using Writer = std::function<bool(const QueuedPacket& packet)>;

    void setHasAudio(bool hasAudio);
    void clear();

    // Queues `packet` and writes whatever may leave now. False when a write failed. Throws
    // std::runtime_error("Buffer overflow!") when too many packages wait.
    bool queue(QueuedPacket packet, const Writer& write);

    int videoQueueSize() const { return static_cast<int>(videoQueue.size()); }
    int audioQueueSize() const { return static_cast<int>(audioQueue.size()); }

private:
    bool writeInOrder(const Writer& write);
    void throwWhenOverflowing() const;

    std::deque<QueuedPacket> videoQueue;
    std::deque<QueuedPacket> audioQueue;
    bool hasAudio = false;
};
