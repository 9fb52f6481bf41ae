#pragma once

#include <QList>
#include <QVideoFrame>

#include <atomic>
#include <thread>

class FFmpegRtmpStreamManager;

// Plays camera and microphone for the engine: pushes pictures and sound blocks from its own
// thread at real time, the way the stream control does with stream-time stamps. A sound
// block is pushed when its time span is over, as a microphone delivers it. Started and
// stopped on the test's thread.
class RealTimeFeeder
{
public:
    struct Plan
    {
        QVideoFrame::PixelFormat format = QVideoFrame::Format_YUYV;
        int width = 320;
        int height = 240;
        int fps = 30;
        bool withAudio = true;
        int channels = 2;
        int sampleRate = 44100;
        int blockMs = 100;
        // Pictures are pushed for this long, sound for as long plus extraAudioMs.
        int durationMs = 3000;
        int extraAudioMs = 0;
    };

    RealTimeFeeder(FFmpegRtmpStreamManager& engine, Plan plan);
    ~RealTimeFeeder();
    RealTimeFeeder(const RealTimeFeeder&) = delete;
    RealTimeFeeder& operator=(const RealTimeFeeder&) = delete;

    void start();
    // Ends the feeding early (or waits for its natural end) and joins the thread.
    void stop();
    // Waits until everything planned has been pushed; false after `timeoutMs`.
    bool waitUntilDone(int timeoutMs);

    // Stamps of the pictures pushed, valid after stop() or waitUntilDone().
    QList<qint64> pushedPictureTimesUs() const { return pictureTimesUs; }

private:
    void feed();

    FFmpegRtmpStreamManager& engine;
    Plan plan;
    std::thread thread;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    QList<qint64> pictureTimesUs;
};
