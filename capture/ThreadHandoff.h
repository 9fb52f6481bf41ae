#pragma once

#include <mutex>
#include <utility>
#include <vector>

// Hands values from a capture thread to the owner's thread through a locked queue. Qt's
// queued arguments cross threads under Qt's own locks, which the thread checker of our
// sanitizer builds cannot see; this lock it sees. push runs on the producing thread, takeAll
// on the owner's thread.
template <typename T>
class ThreadHandoff
{
public:
    // True when the queue was empty, so the producer wakes the owner once per batch.
    bool push(T value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        values.push_back(std::move(value));
        return values.size() == 1;
    }

    std::vector<T> takeAll()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<T> taken;
        taken.swap(values);
        return taken;
    }

private:
    std::mutex mutex;
    std::vector<T> values;
};
