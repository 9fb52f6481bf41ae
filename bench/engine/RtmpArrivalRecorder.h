#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A viewer on the local server: plays the stream with librtmp on its own thread and notes when
// each video tag arrives (steady clock, ns), by its time stamp. On 127.0.0.1 the server relays
// a tag within a fraction of a millisecond, so arrival here bounds when the publisher sent it.
class RtmpArrivalRecorder
{
public:
    ~RtmpArrivalRecorder();

    // Starts playing `url` ("rtmp://host:port/app/stream"); false when the connection fails.
    bool start(const std::string& url);
    void stop();

    std::map<uint32_t, int64_t> videoArrivals() const;
    // CPU time this viewer's thread used.
    double cpuSeconds() const { return threadCpuSeconds; }

private:
    void receive();

    std::string urlText;
    void* connection = nullptr;
    std::thread thread;
    std::atomic<bool> stopping{false};
    mutable std::mutex arrivalsMutex;
    std::map<uint32_t, int64_t> arrivals;
    double threadCpuSeconds = 0;
};
