/*
 * Times the bare encoders on the engine's synthetic media, picture by picture, with a sound block
 * after every few pictures. Only this thread's CPU time spent coding is counted.
 */
#include "BareRun.h"

#include "BareAudioEncoder.h"
#include "BareVideoEncoder.h"
#include "SyntheticMedia.h"

#include <ctime>
#include <vector>

namespace {

// 1740800 / 1024 is 1700, the engine's bit rate in kilobits per second.
constexpr int videoBitrateKbps = 1740800 / 1024;
constexpr int audioBitrate = 64000;

double threadCpuSeconds()
{
    timespec cpu {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
}

} // namespace

double runBareSide(int seconds)
{
    BareVideoEncoder video(SyntheticMedia::width, SyntheticMedia::height,
                           BareVideoEncoder::Input::Yuyv, videoBitrateKbps);
    BareAudioEncoder audio(SyntheticMedia::sampleRate, SyntheticMedia::channels, audioBitrate);
    std::vector<uint8_t> picture(SyntheticMedia::pictureBytes);
    std::vector<char> block(SyntheticMedia::blockBytes);
    const int frames = seconds * SyntheticMedia::fps;
    // With 30 pictures per second and 100 ms blocks this is 3, so blocks 0, 1, 2 go with pictures
    // 2, 5, 8 and so on.
    const int framesPerBlock = SyntheticMedia::fps * SyntheticMedia::blockMs / 1000;
    double cpu = 0;
    long long bytes = 0;
    for (int frame = 0; frame < frames; ++frame) {
        SyntheticMedia::fillPicture(picture.data(), frame);
        const bool blockDue = frame % framesPerBlock == framesPerBlock - 1;
        if (blockDue)
            SyntheticMedia::fillSoundBlock(block.data(), frame / framesPerBlock);
        // Pictures and blocks are filled before this reading, so making the media is not counted.
        const double before = threadCpuSeconds();
        bytes += video.encode(picture.data(), frame * 1000 / SyntheticMedia::fps);
        if (blockDue)
            bytes += audio.add(reinterpret_cast<const int16_t*>(block.data()),
                               SyntheticMedia::samplesPerBlock);
        cpu += threadCpuSeconds() - before;
    }
    // -1 tells the caller that nothing was coded.
    return bytes > 0 ? cpu : -1;
}
