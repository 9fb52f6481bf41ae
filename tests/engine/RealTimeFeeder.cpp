/*
 * Pushes test pictures and tone blocks into the engine from a worker thread, each at its due time
 * measured from one steady-clock origin. start() resets the flags and the recorded stamps, then
 * launches feed(). stop() and the destructor set cancelled and join the thread. waitUntilDone()
 * polls done while processing events and joins the thread once done is set. pictureTimesUs is
 * written only by the worker thread.
 */
#include "RealTimeFeeder.h"

#include "TestMedia.h"
#include "stream/FFmpegRtmpStreamManager.h"

#include <QTest>

#include <chrono>

RealTimeFeeder::RealTimeFeeder(FFmpegRtmpStreamManager& engine, Plan plan)
    : engine(engine)
    , plan(plan)
{
}

RealTimeFeeder::~RealTimeFeeder()
{
    cancelled = true;
    stop();
}

void RealTimeFeeder::start()
{
    cancelled = false;
    done = false;
    pictureTimesUs.clear();
    thread = std::thread(&RealTimeFeeder::feed, this);
}

void RealTimeFeeder::stop()
{
    cancelled = true;
    if (thread.joinable())
        thread.join();
}

bool RealTimeFeeder::waitUntilDone(int timeoutMs)
{
    const bool finished = QTest::qWaitFor([this] { return done.load(); }, timeoutMs);
    if (finished && thread.joinable())
        thread.join();
    return finished;
}

void RealTimeFeeder::feed()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point origin = Clock::now();
    const qint64 pictureEndUs = qint64(plan.durationMs) * 1000;
    const qint64 soundEndUs = pictureEndUs + qint64(plan.extraAudioMs) * 1000;
    // With 44100 Hz and 100 ms blocks this is 4410 samples per channel; the integer division drops
    // any fraction.
    const int samplesPerBlock = plan.sampleRate * plan.blockMs / 1000;
    qint64 pictureNumber = 0;
    qint64 blockNumber = 0;
    for (;;) {
        // At 30 fps, picture 1 is due at 33333 us and picture 3 at 100000 us.
        const qint64 pictureAtUs = pictureNumber * 1000000 / plan.fps;
        // A block is delivered when its time span is over.
        const qint64 blockAtUs = (blockNumber + 1) * plan.blockMs * 1000;
        const bool picturesLeft = pictureAtUs < pictureEndUs;
        const bool soundLeft = plan.withAudio && blockAtUs <= soundEndUs;
        // cancelled is checked only between pushes, so stop() can wait out one pending sleep.
        if ((!picturesLeft && !soundLeft) || cancelled)
            break;
        // Whichever push is due first goes next, and a tie goes to the picture: picture 3 and
        // block 0 are both due at 100000 us, so the picture is pushed first.
        const bool pictureNext = picturesLeft && (!soundLeft || pictureAtUs <= blockAtUs);
        const qint64 atUs = pictureNext ? pictureAtUs : blockAtUs;
        std::this_thread::sleep_until(origin + std::chrono::microseconds(atUs));
        if (pictureNext) {
            engine.pushVideoFrame(makeTestPicture(plan.format, plan.width, plan.height,
                                                  pictureAtUs, int(pictureNumber)));
            pictureTimesUs.append(pictureAtUs);
            ++pictureNumber;
        } else {
            engine.pushAudioFrame(makeToneBlock(plan.channels, plan.sampleRate, samplesPerBlock,
                                                blockNumber * samplesPerBlock));
            ++blockNumber;
        }
    }
    done = true;
}
