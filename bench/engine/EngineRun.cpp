/*
 * Runs the engine side. It starts FFmpegRtmpStreamManager publishing to the server, subscribes an
 * RtmpArrivalRecorder viewer to the same stream, then feeds synthetic pictures and sound at real
 * time from this thread. Each picture's push time is kept by its millisecond stamp and matched
 * against the viewer's arrival time for that stamp to give latencies. The engine's CPU is the
 * process total over the feed and drain, less this feeder thread's time and the viewer's own time.
 * It prints one result line with CPU, counts and latency percentiles.
 */
#include "EngineRun.h"

#include "RtmpArrivalRecorder.h"
#include "SyntheticMedia.h"
#include "stream/FFmpegRtmpStreamManager.h"

#include <QCoreApplication>
#include <QVideoFrame>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

// In bits per second; 1740800 / 1024 gives the 1700 kbit/s that the other sides use.
constexpr int videoBitrate = 1740800;
constexpr int audioBitrate = 64000;
// How long the viewer gets to subscribe before the pictures flow.
constexpr int viewerSettleMs = 500;
// Bounds for the engine's connection and for the queues to empty at the end.
constexpr int connectTimeoutMs = 15000;
constexpr int drainTimeoutMs = 20000;
// Pictures in the first second wait for the initial sound buffer; the steady-state figures
// leave them out.
constexpr int64_t steadyStateFromMs = 1000;

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds()
{
    timespec cpu {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
}

int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Polls every 10 ms; a condition that is already true returns at once, and false comes back once
// timeoutMs has passed.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::shared_ptr<MyFrame> makePicture(int frame, int64_t timestampUs)
{
    auto picture = std::make_shared<QVideoFrame>(
        SyntheticMedia::pictureBytes, QSize(SyntheticMedia::width, SyntheticMedia::height),
        SyntheticMedia::width * 2, QVideoFrame::Format_YUYV);
    // Mapping gives a writable pointer to fill; the frame stays mapped when it is handed to the
    // engine.
    picture->map(QAbstractVideoBuffer::ReadWrite);
    SyntheticMedia::fillPicture(picture->bits(), frame);
    // The time stamp is in microseconds.
    return std::make_shared<MyFrame>(picture, timestampUs);
}

std::shared_ptr<MyAudioFrame> makeBlock(int block)
{
    auto sound = std::make_shared<MyAudioFrame>();
    sound->size = SyntheticMedia::blockBytes;
    // The array deleter matches new char[]; otherwise shared_ptr would use plain delete.
    sound->data.reset(new char[SyntheticMedia::blockBytes], std::default_delete<char[]>());
    SyntheticMedia::fillSoundBlock(sound->data.get(), block);
    return sound;
}

// Pushes pictures and blocks at real time; returns the push time (ns) of each picture by
// its time stamp in milliseconds.
std::map<uint32_t, int64_t> feed(FFmpegRtmpStreamManager& engine, int seconds)
{
    std::map<uint32_t, int64_t> pushed;
    const Clock::time_point origin = Clock::now();
    const int64_t endUs = int64_t(seconds) * 1000000;
    int frame = 0;
    int block = 0;
    for (;;) {
        // Pictures are due at their own time; a block is due at the end of its span, when its
        // sound would have been captured.
        const int64_t pictureAtUs = int64_t(frame) * 1000000 / SyntheticMedia::fps;
        const int64_t blockAtUs = int64_t(block + 1) * SyntheticMedia::blockMs * 1000;
        // Stops once no picture is left before the end and the next block would end after it.
        if (pictureAtUs >= endUs && blockAtUs > endUs)
            break;
        // On a tie the picture goes first: at 30 pictures per second and 100 ms blocks, picture 3
        // and block 0 are both due at 100000 us.
        const bool pictureNext = pictureAtUs < endUs && pictureAtUs <= blockAtUs;
        const int64_t atUs = pictureNext ? pictureAtUs : blockAtUs;
        std::this_thread::sleep_until(origin + std::chrono::microseconds(atUs));
        if (pictureNext) {
            std::shared_ptr<MyFrame> picture = makePicture(frame, pictureAtUs);
            // The push time is taken just before the push and keyed by the stamp in whole
            // milliseconds, so 33333 us gives 33, the kind of key the viewer's arrivals use.
            pushed.emplace(uint32_t(pictureAtUs / 1000), steadyNs());
            engine.pushVideoFrame(std::move(picture));
            ++frame;
        } else {
            engine.pushAudioFrame(makeBlock(block));
            ++block;
        }
    }
    return pushed;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    // Picks the nearest rank by floor index: of 100 values, 0.5 picks index 50 and 0.99 picks
    // index 99, the largest; an empty list gives -1.
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size())));
    return values[index];
}

} // namespace

int runEngineSide(const QString& serverUrl, int seconds)
{
    FFmpegRtmpStreamManager engine;
    std::atomic<bool> started{false};
    std::atomic<int> errors{0};
    // The lambdas run in whichever thread emits the signal, so the flags they set are atomic.
    QObject::connect(&engine, &FFmpegRtmpStreamManager::streamStarted, [&] { started = true; });
    QObject::connect(&engine, &FFmpegRtmpStreamManager::streamError, [&] { ++errors; });
    const AudioParams audio{SyntheticMedia::channels, SyntheticMedia::sampleRate, 16,
                            QAudioFormat::SignedInt, audioBitrate};
    // A nonzero return from startStream, or no streamStarted within the time-out, ends the run.
    if (engine.startStream(serverUrl, "engine", SyntheticMedia::width, SyntheticMedia::height,
                           SyntheticMedia::fps, QVideoFrame::Format_YUYV, videoBitrate, audio)
        || !waitUntil([&] { return started.load(); }, connectTimeoutMs)) {
        std::printf("ENGINE failed to start\n");
        return 1;
    }
    RtmpArrivalRecorder viewer;
    if (!viewer.start((serverUrl + "/engine").toStdString())) {
        std::printf("ENGINE viewer failed to connect\n");
        return 1;
    }
    // Gives the viewer's subscription time to take effect so that the first pictures are seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(viewerSettleMs));

    const double cpuBefore = processCpuSeconds();
    const double feederBefore = threadCpuSeconds();
    const std::map<uint32_t, int64_t> pushed = feed(engine, seconds);
    const double feederCpu = threadCpuSeconds() - feederBefore;
    // Waits for the video queue to empty, then gives the last pictures time to reach the viewer
    // before stopping; a drain time-out is not reported.
    waitUntil([&] { return engine.videoQueueLength() == 0; }, drainTimeoutMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(viewerSettleMs));
    engine.stop();
    viewer.stop();
    // Subtracting the feeder thread and the viewer leaves the CPU of the engine's own threads plus
    // this thread's waiting.
    const double engineCpu = processCpuSeconds() - cpuBefore - feederCpu - viewer.cpuSeconds();

    const std::map<uint32_t, int64_t> arrived = viewer.videoArrivals();
    std::vector<double> latencies;
    std::vector<double> steadyLatencies;
    // Pictures the viewer never saw are left out of the latencies but are still counted in frames.
    for (const auto& [stampMs, pushNs] : pushed) {
        const auto arrival = arrived.find(stampMs);
        if (arrival == arrived.end())
            continue;
        const double ms = double(arrival->second - pushNs) / 1e6;
        latencies.push_back(ms);
        // Only pictures stamped from one second on count as steady.
        if (stampMs >= steadyStateFromMs)
            steadyLatencies.push_back(ms);
    }
    std::printf("ENGINE cpu=%.3f frames=%zu arrived=%zu errors=%d p50=%.1f p99=%.1f "
                "steady_p50=%.1f steady_p99=%.1f\n",
                engineCpu, pushed.size(), latencies.size(), errors.load(),
                percentile(latencies, 0.5), percentile(latencies, 0.99),
                percentile(steadyLatencies, 0.5), percentile(steadyLatencies, 0.99));
    return 0;
}
