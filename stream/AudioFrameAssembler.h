#pragma once

#include <functional>
#include <memory>

// Cuts a stream of sound bytes into whole encoder frames: bytes that do not yet fill a frame
// wait for the next call. Used on the stream engine's worker thread by the publisher.
class AudioFrameAssembler
{
public:
    // Called with each completed frame of frameBytes(); a non-zero result stops the call.
    using FrameHandler = std::function<int(const char* frame)>;

    // Empties the buffer.
    void setFrameBytes(int frameBytes);
    void clear();

    // Adds `byteCount` bytes; every completed frame goes to `handler`. Returns 0, or the first
    // non-zero result of the handler (the bytes not yet placed are then dropped).
    int add(const char* bytes, int byteCount, const FrameHandler& handler);

    int frameBytes() const { return audioFrameBytes; }
    int bufferedBytes() const { return audioBufferedBytes; }

private:
    std::shared_ptr<char> audioBuffer;
    int audioBufferedBytes = 0;
    int audioFrameBytes = 0;
};
