/*
 * Subscribes to an RTMP stream with librtmp and, on a thread of its own, records the steady-clock
 * time at which each video message's time stamp first arrives. start connects and launches the
 * thread, stop ends the thread and closes the connection, and videoArrivals copies the map under
 * its mutex.
 */
#include "RtmpArrivalRecorder.h"

#include <chrono>
#include <ctime>

#include <librtmp/rtmp.h>

namespace {

// librtmp's read time-out for the viewer, in seconds, so that stop() is noticed.
constexpr const char* readTimeoutOption = " live=1 timeout=2";
// RTMP message type 9 carries video.
constexpr int videoPacketType = 9;

int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

RtmpArrivalRecorder::~RtmpArrivalRecorder()
{
    stop();
}

bool RtmpArrivalRecorder::start(const std::string& url)
{
    // The text is kept in a member because librtmp's parsed URL fields point into this buffer
    // while the connection lives.
    urlText = url + readTimeoutOption;
    RTMP* rtmp = RTMP_Alloc();
    RTMP_Init(rtmp);
    if (!RTMP_SetupURL(rtmp, &urlText[0]) || !RTMP_Connect(rtmp, nullptr)
        || !RTMP_ConnectStream(rtmp, 0)) {
        RTMP_Close(rtmp);
        RTMP_Free(rtmp);
        return false;
    }
    connection = rtmp;
    // Reset so that a start after a stop runs the loop again.
    stopping = false;
    thread = std::thread(&RtmpArrivalRecorder::receive, this);
    return true;
}

void RtmpArrivalRecorder::stop()
{
    // The thread is joined before the connection is freed, so receive never reads a closed
    // connection; a second call, as from the destructor, finds nothing left to do.
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (connection) {
        auto* rtmp = static_cast<RTMP*>(connection);
        RTMP_Close(rtmp);
        RTMP_Free(rtmp);
        connection = nullptr;
    }
}

std::map<uint32_t, int64_t> RtmpArrivalRecorder::videoArrivals() const
{
    std::lock_guard<std::mutex> lock(arrivalsMutex);
    return arrivals;
}

void RtmpArrivalRecorder::receive()
{
    auto* rtmp = static_cast<RTMP*>(connection);
    RTMPPacket packet {};
    while (!stopping && RTMP_IsConnected(rtmp)) {
        // With the read time-out, a failed read returns here often enough for the stopping flag to
        // be checked.
        if (!RTMP_ReadPacket(rtmp, &packet))
            continue;
        // A message split into chunks is handled only once it is whole.
        if (!RTMPPacket_IsReady(&packet))
            continue;
        if (packet.m_packetType == videoPacketType) {
            std::lock_guard<std::mutex> lock(arrivalsMutex);
            // emplace keeps the first arrival for each stamp.
            arrivals.emplace(packet.m_nTimeStamp, steadyNs());
        } else {
            // Other messages go to librtmp, which handles control and server traffic.
            RTMP_ClientPacket(rtmp, &packet);
        }
        RTMPPacket_Free(&packet);
    }
    timespec cpu {};
    // Read here on the receiving thread itself, because this clock counts only the calling thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    threadCpuSeconds = double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
}
