/*
 * Keeps fewer than one frame's bytes between calls, in a buffer sized to the frame. Each completed
 * frame is built in a fresh allocation that lives only for its handler call.
 */
#include "stream/AudioFrameAssembler.h"

#include <cstring>

void AudioFrameAssembler::setFrameBytes(int frameBytes)
{
    audioFrameBytes = frameBytes > 0 ? frameBytes : 0;
    // At least one byte, so the buffer pointer is never null, even with no frame size.
    audioBuffer = std::shared_ptr<char>(new char[audioFrameBytes > 0 ? audioFrameBytes : 1],
                                        std::default_delete<char[]>());
    audioBufferedBytes = 0;
}

void AudioFrameAssembler::clear()
{
    audioBufferedBytes = 0;
}

int AudioFrameAssembler::add(const char* bytes, int byteCount, const FrameHandler& handler)
{
    // Without a frame size (no encoder set up) nothing can be cut: the bytes are dropped.
    if (audioFrameBytes <= 0 || byteCount <= 0)
        return 0;
    int remaining = byteCount;
    // With 4096-byte frames, 1000 bytes waiting and 10000 added: one frame of 1000 carried plus
    // 3096 new bytes, one frame of 4096 new bytes, and 2808 bytes left waiting.
    while (audioBufferedBytes + remaining >= audioFrameBytes) {
        std::unique_ptr<char[]> frame(new char[audioFrameBytes]);
        const int carried = audioBufferedBytes;
        if (carried > 0) {
            std::memcpy(frame.get(), audioBuffer.get(), static_cast<size_t>(carried));
            // Cleared before the handler runs, so after a handler error the carried bytes are not
            // replayed.
            audioBufferedBytes = 0;
        }
        const int taken = audioFrameBytes - carried;
        std::memcpy(frame.get() + carried, bytes, static_cast<size_t>(taken));
        bytes += taken;
        remaining -= taken;
        const int error = handler(frame.get());
        if (error != 0)
            return error;
    }
    if (remaining > 0) {
        std::memcpy(audioBuffer.get() + audioBufferedBytes, bytes, static_cast<size_t>(remaining));
        audioBufferedBytes += remaining;
    }
    return 0;
}
