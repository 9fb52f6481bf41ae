/*
 * Runs the ffmpeg program as a child publishing to the server. This thread feeds it pictures
 * through a pipe on its standard input, and a second thread feeds it sound through a named pipe,
 * both paced from one shared start time. Closing the picture pipe and ending the sound writer
 * tells ffmpeg its inputs are over, after which the child is reaped and its usage returned.
 */
#include "FfmpegRun.h"

#include "SyntheticMedia.h"

#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The same bit rate the engine's encoder is given (1740800 / 1024).
constexpr const char* videoBitrate = "1700k";

void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // Writes on a pipe can be partial, so the loop continues from where the last one stopped;
        // an error or a zero write gives up.
        const ssize_t written = write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

void feedPictures(int fd, int seconds, Clock::time_point origin)
{
    std::vector<uint8_t> picture(SyntheticMedia::pictureBytes);
    const int frames = seconds * SyntheticMedia::fps;
    for (int frame = 0; frame < frames; ++frame) {
        // Picture n is written n / fps seconds after the shared start.
        std::this_thread::sleep_until(origin + std::chrono::microseconds(int64_t(frame) * 1000000
                                                                         / SyntheticMedia::fps));
        SyntheticMedia::fillPicture(picture.data(), frame);
        writeAll(fd, reinterpret_cast<const char*>(picture.data()), picture.size());
    }
}

void feedSound(const std::string& fifo, int seconds, Clock::time_point origin)
{
    // Opening a FIFO for writing blocks until ffmpeg opens it for reading, which it does when it
    // reaches its second input.
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0)
        return;
    std::vector<char> block(SyntheticMedia::blockBytes);
    const int blocks = seconds * 1000 / SyntheticMedia::blockMs;
    for (int i = 0; i < blocks; ++i) {
        // Block i is written at the end of its span, (i + 1) block lengths after the start.
        std::this_thread::sleep_until(origin
                                      + std::chrono::milliseconds((i + 1) * SyntheticMedia::blockMs));
        SyntheticMedia::fillSoundBlock(block.data(), i);
        writeAll(fd, block.data(), block.size());
    }
    close(fd);
}

} // namespace

ChildProcess::Usage runFfmpegSide(const std::string& serverUrl, int seconds,
                                  const std::string& workFolder)
{
    const std::string fifo = workFolder + "/sound.fifo";
    // If a FIFO already exists at this path, mkfifo fails and the open in feedSound uses the
    // existing one.
    mkfifo(fifo.c_str(), 0600);
    int videoPipe[2];
    // Close-on-exec, so that ffmpeg does not hold the writing end itself and sees the end.
    if (pipe2(videoPipe, O_CLOEXEC) != 0)
        return {};
    const std::string size =
        std::to_string(SyntheticMedia::width) + "x" + std::to_string(SyntheticMedia::height);
    const std::vector<std::string> arguments = {
        "ffmpeg", "-hide_banner", "-loglevel", "error",
        "-thread_queue_size", "512", "-f", "rawvideo", "-pix_fmt", "yuyv422", "-video_size", size,
        "-framerate", std::to_string(SyntheticMedia::fps), "-i", "pipe:0",
        "-thread_queue_size", "512", "-f", "s16le", "-ar", std::to_string(SyntheticMedia::sampleRate),
        "-ac", std::to_string(SyntheticMedia::channels), "-i", fifo,
        "-c:v", "libx264", "-preset", "veryfast", "-tune", "zerolatency", "-profile:v", "baseline",
        "-threads", "1", "-g", "25", "-crf", "23", "-maxrate", videoBitrate, "-bufsize", videoBitrate,
        "-pix_fmt", "yuv420p",
        "-c:a", "aac", "-ar", "48000", "-ac", "1", "-b:a", "64k",
        "-f", "flv", serverUrl + "/ffmpeg"};
    ChildProcess ffmpeg;
    // The read end becomes the child's standard input; dup2 does not copy close-on-exec, so fd 0
    // stays open across exec while the original descriptors close.
    if (!ffmpeg.start(arguments, videoPipe[0], workFolder + "/ffmpeg.out",
                      workFolder + "/ffmpeg.err"))
        return {};
    // The parent keeps only the write end.
    close(videoPipe[0]);
    const Clock::time_point origin = Clock::now();
    std::thread sound(feedSound, fifo, seconds, origin);
    feedPictures(videoPipe[1], seconds, origin);
    // Closing the write end gives ffmpeg end of file on its picture input.
    close(videoPipe[1]);
    sound.join();
    // Any failure before the child starts returns the default Usage, with exitedNormally false.
    return ffmpeg.wait();
}
