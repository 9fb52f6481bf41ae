/*
 * Every member takes audioMutex. push stores each block's millisecond count beside the block, so
 * take subtracts exactly what was added and audioMs stays equal to the sum over the queued blocks.
 */
#include "stream/AudioInputQueue.h"

void AudioInputQueue::open(quint64 streamId, int sampleSizeBits, int sampleRate)
{
    std::lock_guard<std::mutex> lock(audioMutex);
    audioFrames.clear();
    openedFor = streamId;
    audioMs = 0;
    this->sampleSizeBits = sampleSizeBits;
    this->sampleRate = sampleRate;
    // A zero size or rate leaves the queue closed, which also keeps blockMs from dividing by zero.
    accepting = sampleSizeBits > 0 && sampleRate > 0;
}

void AudioInputQueue::close()
{
    QList<QueuedBlock> released;
    {
        std::lock_guard<std::mutex> lock(audioMutex);
        // The blocks are moved out under the lock and freed when `released` goes out of scope,
        // after the lock has been let go.
        released.swap(audioFrames);
        audioMs = 0;
        accepting = false;
    }
}

void AudioInputQueue::push(std::shared_ptr<MyAudioFrame> frame)
{
    std::lock_guard<std::mutex> lock(audioMutex);
    if (!accepting)
        return;
    const int ms = blockMs(frame->size, sampleSizeBits, sampleRate);
    audioFrames.append(QueuedBlock{std::move(frame), ms});
    audioMs += ms;
}

std::shared_ptr<MyAudioFrame> AudioInputQueue::take()
{
    std::lock_guard<std::mutex> lock(audioMutex);
    return takeLocked();
}

std::shared_ptr<MyAudioFrame> AudioInputQueue::take(quint64 streamId)
{
    std::lock_guard<std::mutex> lock(audioMutex);
    // A worker asking for an older stream gets nothing, even when blocks wait.
    return streamId == openedFor ? takeLocked() : nullptr;
}

std::shared_ptr<MyAudioFrame> AudioInputQueue::takeLocked()
{
    if (audioFrames.isEmpty())
        return nullptr;
    QueuedBlock block = audioFrames.takeFirst();
    audioMs -= block.ms;
    return std::move(block.frame);
}

int AudioInputQueue::bufferedMs() const
{
    std::lock_guard<std::mutex> lock(audioMutex);
    return audioMs;
}

int AudioInputQueue::length() const
{
    std::lock_guard<std::mutex> lock(audioMutex);
    return audioFrames.size();
}

int AudioInputQueue::blockMs(int bytes, int sampleSizeBits, int sampleRate)
{
    // Bytes are divided by bits first: 1920 bytes of 16-bit sound at 48000 Hz give 120 × 8000 /
    // 48000 = 20.
    return static_cast<int>((static_cast<qint64>(bytes / sampleSizeBits) * 8000) / sampleRate);
}
