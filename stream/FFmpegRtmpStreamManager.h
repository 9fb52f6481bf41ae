#pragma once

#include "app/Logger.h"
#include "capture/MyAudioFrame.h"
#include "capture/MyFrame.h"
#include "stream/AudioInputQueue.h"
#include "stream/AudioParams.h"
#include "stream/EngineStreamSettings.h"
#include "stream/RTMPPublisher.h"
#include "stream/StreamAudioConverter.h"
#include "stream/StreamPictureBuffers.h"
#include "stream/VideoInputQueue.h"

#include <QObject>
#include <QString>
#include <QVideoFrame>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct AVFrame;

// The stream engine: started and stopped by the stream control on the main thread, which
// pushes captured pictures and sound into its two queues; one worker thread of its own
// (made at the first start, kept until destruction) connects, converts, encodes and sends,
// one stream after another. The worker emits streamStarted and streamError; connect to them
// queued. After stop() returns, the stream it ended emits nothing more and a new start may
// follow at once: the worker finishes the old stream first and then takes up the new one,
// whose encoders it makes itself, so the old stream never meets them.
class FFmpegRtmpStreamManager : public QObject
{
    Q_OBJECT

public:
    enum Error {
        GeneralError = 0,
        VideoFormatError = 1,
        AudioFormatError = 2,
        ConnectionError = 3,
        ConnectionRefused = 4,
        VideoBufferOverflow = 5,
    };
    Q_ENUM(Error)

    explicit FFmpegRtmpStreamManager(QObject* parent = nullptr);
    ~FFmpegRtmpStreamManager() override;

    // Checks and stores the stream's parameters and lets the worker begin. No value: the
    // worker connects and reports streamStarted or streamError. A value: nothing was started;
    // the engine stays claimed until stop().
    std::optional<Error> startStream(const QString& url, const QString& key, int width,
                                     int height, int fps, QVideoFrame::PixelFormat pixelFormat,
                                     int videoBitrate, const std::optional<AudioParams>& audio);
    // Ends the current stream at once; idempotent, never waits for the network.
    void stop();

    void pushVideoFrame(std::shared_ptr<MyFrame> frame);
    void pushAudioFrame(std::shared_ptr<MyAudioFrame> frame);

    // Copies a captured picture into `target`, a frame of the picture's size and FFmpeg
    // format allocated with alignment 1. Any thread.
    std::optional<Error> fillFrame(AVFrame* target, std::shared_ptr<MyFrame> frame) const;
    // The oldest sound block, or null (always null for a stream without sound).
    std::shared_ptr<MyAudioFrame> takeAudioFrame();
    // Milliseconds of waiting sound, summed over the channels.
    int audioBufferedMs() const;
    int videoQueueLength() const;
    int audioQueueLength() const;
    // stop(), then streamError(error).
    void setError(Error error);

    // The engine's error for a non-zero error code of the publisher.
    static Error toStreamError(int code);

signals:
    void streamStarted();
    void streamError(FFmpegRtmpStreamManager::Error error);

private:
    struct StreamTicket
    {
        EngineStreamSettings settings;
        quint64 generation;
    };
    struct StepCounters
    {
        qint64 steps = 0;
        qint64 videoSent = 0;
        qint64 audioSent = 0;
    };

    bool claim();
    std::optional<Error> checkPicture(QVideoFrame::PixelFormat pixelFormat, int width,
                                      int height, EngineStreamSettings& settings);
    std::optional<Error> checkAudio(const AudioParams& audio, EngineStreamSettings& settings);
    void signalWorker(const EngineStreamSettings& settings, quint64 claimed);
    // Call with controlMutex held. Ends the current stream, or only the stream of that
    // generation when one is given; false when there was nothing to end.
    bool endStreamLocked(std::optional<quint64> onlyGeneration);
    Error reportShortPicture(const QVideoFrame& picture, int width, int height) const;
    void wakeWorker();

    void run();
    std::optional<StreamTicket> waitForStart();
    void runStream(const StreamTicket& ticket);
    void streamBody(const StreamTicket& ticket);
    void configurePublisher(const EngineStreamSettings& settings);
    bool connectPublisher(const StreamTicket& ticket);
    bool prepare(const StreamTicket& ticket);
    bool announceStarted(quint64 streamGeneration);
    void waitForSoundBuffer(quint64 streamGeneration, bool hasAudio);
    void waitForInput(quint64 streamGeneration, bool hasAudio);
    bool sendPicture(const StreamTicket& ticket, const std::shared_ptr<MyFrame>& frame,
                     StepCounters& counters);
    bool followPictureSize(const StreamTicket& ticket, const QVideoFrame& videoFrame);
    bool sendSoundBlock(quint64 streamGeneration, const MyAudioFrame& block, StepCounters& counters);
    void countStep(StepCounters& counters);
    bool isCurrent(quint64 streamGeneration) const;
    // Ends the worker's stream with an error, unless it has already ended.
    void failStream(quint64 streamGeneration, Error error);

    std::atomic<bool> quit{false};
    std::atomic<bool> stopped{true};
    std::atomic<bool> idle{true};
    // Counts the starts; a worker's stream is current only while it holds the latest count.
    std::atomic<quint64> generation{0};
    std::mutex controlMutex;
    std::condition_variable controlCondition;
    EngineStreamSettings pendingSettings;
    std::unique_ptr<std::thread> worker;

    VideoInputQueue videoFrames;
    AudioInputQueue audioFrames;
    std::mutex wakeMutex;
    std::condition_variable wakeCondition;

    Logger logger;
    RTMPPublisher publisher;

    // Worker-thread state of the stream it runs.
    StreamPictureBuffers pictures;
    StreamAudioConverter sound;
    qint64 previousTimestampUs = 0;
    int videoBitrateKbps = 0;
};
