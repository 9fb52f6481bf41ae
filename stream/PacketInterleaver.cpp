#include "stream/PacketInterleaver.h"

#include <stdexcept>

namespace {

// Packages that may wait before the stream is given up: far more than any healthy
// connection holds (about 17 s of sound, 8 s of pictures).
constexpr size_t maxQueuedAudioPackages = 800;
constexpr size_t maxQueuedVideoPackages = 200;

uint32_t stampOf(const QueuedPacket& packet)
{
    return static_cast<uint32_t>(packet.timestampMs);
}

} // namespace

void PacketInterleaver::setHasAudio(bool hasAudio)
{
    this->hasAudio = hasAudio;
}

void PacketInterleaver::clear()
{
    videoQueue.clear();
    audioQueue.clear();
}

bool PacketInterleaver::queue(QueuedPacket packet, const Writer& write)
{
    (packet.isVideo ? videoQueue : audioQueue).push_back(std::move(packet));
    if (!hasAudio) {
        while (!videoQueue.empty()) {
            if (!write(videoQueue.front()))
                return false;
            videoQueue.pop_front();
        }
        // Sound queued on a stream without sound would never leave; it is not kept.
        audioQueue.clear();
        return true;
    }
    // Everything waits while one kind has nothing queued; the limits hold then too, so a
    // stream whose pictures never come cannot grow its sound queue without bound.
    if (!videoQueue.empty() && !audioQueue.empty() && !writeInOrder(write))
        return false;
    throwWhenOverflowing();
    return true;
}

bool PacketInterleaver::writeInOrder(const Writer& write)
{
    for (;;) {
        if (audioQueue.size() <= 1 && videoQueue.size() <= 1)
            return true;
        bool wrote = false;
        if (audioQueue.size() > 1 && stampOf(audioQueue.front()) <= stampOf(videoQueue.front())) {
            if (!write(audioQueue.front()))
                return false;
            audioQueue.pop_front();
            wrote = true;
        }
        if (videoQueue.size() > 1 && stampOf(videoQueue.front()) <= stampOf(audioQueue.front())) {
            if (!write(videoQueue.front()))
                return false;
            videoQueue.pop_front();
            continue;
        }
        if (!wrote)
            return true;
    }
}

void PacketInterleaver::throwWhenOverflowing() const
{
    if (audioQueue.size() > maxQueuedAudioPackages || videoQueue.size() > maxQueuedVideoPackages)
        throw std::runtime_error("Buffer overflow!");
}
