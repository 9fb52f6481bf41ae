#pragma once

#include "capture/MyAudioFrame.h"
#include "platform/capture/MediaType.h"
#include "platform/capture/SampleRenderer.h"

#include <atomic>
#include <functional>
#include <memory>

// The end of the microphone's capture graph: copies every usable block, scales it by the
// volume, keeps the timing statistics and hands a MyAudioFrame to frameCallback. Created and
// prepared (statistics reset, media type) on the main thread before the graph runs; from
// then on DoRenderSample, the statistics and mediaType belong to the streaming thread. The
// volume is written by the main thread at any time.
class MyAudioRenderer : public SampleRenderer
{
public:
    void DoRenderSample(const MediaSample& sample) override;
    bool CheckMediaType(const MediaType& type) const override;

    void resetStatistics();
    void setVolume(double factor);
    double volume() const;

    std::function<void(std::shared_ptr<MyAudioFrame>)> frameCallback;
    MediaTypeSharedPtr mediaType;

    qint64 durationGapMs = 0;
    qint64 timeStampGapMs = 0;
    qint64 prevSampleStart = 0;
    qint64 prevSampleEnd = 0;
    qint64 prevNowUs = 0;
    qint64 myTsMsGap = 0;

private:
    void scale(char* data, long length) const;
    void updateStatistics(const MediaSample& sample, long length, qint64 nowUs);

    std::atomic<double> volumeFactor{1.0};
};
