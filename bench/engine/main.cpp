// The stream engine against the ffmpeg program, in the same run and on the same local server:
// each publishes 30 s (or the seconds given) of 1280x720 YUYV pictures at 30 per second with
// 44100 Hz stereo sound, fed at real time. Prints CPU seconds per picture of each and their
// ratio, the peak memory of each, and the engine's push-to-sent latency per picture. The bare
// cost of the coding itself (conversion, libx264, AAC on the same input, unpaced) is measured
// in the same run, so that both can be set against it.
// Goals: CPU per picture at most 0.75 x ffmpeg's and within 1.15 x the bare cost, less peak
// memory than ffmpeg, latency p50 <= 75 ms and p99 <= 150 ms.

#include "BareRun.h"
#include "ChildProcess.h"
#include "EngineRun.h"
#include "FfmpegRun.h"
#include "SyntheticMedia.h"
#include "tests/support/RtmpTestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int defaultSeconds = 30;
constexpr double cpuRatioGoal = 0.75;
constexpr double bareRatioGoal = 1.15;
constexpr double p50GoalMs = 75;
constexpr double p99GoalMs = 150;
constexpr const char* engineSideOption = "--engine-side";

double field(const QString& line, const QString& name)
{
    const QRegularExpressionMatch match =
        QRegularExpression("\\b" + name + "=([-0-9.]+)").match(line);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && QString(argv[1]) == engineSideOption) {
        QCoreApplication application(argc, argv);
        return runEngineSide(argv[2], std::atoi(argv[3]));
    }
    QCoreApplication application(argc, argv);
    // A reference program that dies must not end the benchmark through a write to its pipe.
    std::signal(SIGPIPE, SIG_IGN);
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : defaultSeconds;
    QTemporaryDir work;
    RtmpTestServer server;
    if (!work.isValid() || !server.start()) {
        std::fprintf(stderr, "RTMP server: %s\n", server.errorText().toUtf8().constData());
        return 1;
    }
    const std::string folder = work.path().toStdString();
    const std::string url = server.url().toStdString();

    ChildProcess engineSide;
    engineSide.start({"/proc/self/exe", engineSideOption, url, std::to_string(seconds)}, -1,
                     folder + "/engine.out", folder + "/engine.err");
    const ChildProcess::Usage engineUsage = engineSide.wait();
    QFile engineOutput(work.filePath("engine.out"));
    engineOutput.open(QIODevice::ReadOnly);
    // The AAC encoder writes its own diagnostics to standard output too.
    QString engineLine;
    for (const QString& line : QString::fromUtf8(engineOutput.readAll()).split('\n')) {
        if (line.startsWith("ENGINE"))
            engineLine = line;
    }
    if (!engineUsage.exitedNormally || engineUsage.exitCode != 0 || !engineLine.startsWith("ENGINE")) {
        std::fprintf(stderr, "engine side failed: %s\n", engineLine.toUtf8().constData());
        return 1;
    }

    const ChildProcess::Usage ffmpegUsage = runFfmpegSide(url, seconds, folder);
    if (!ffmpegUsage.exitedNormally || ffmpegUsage.exitCode != 0) {
        QFile errors(work.filePath("ffmpeg.err"));
        errors.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "ffmpeg failed: %s\n", errors.readAll().constData());
        return 1;
    }

    const double bareCpuSeconds = runBareSide(seconds);
    const double frames = seconds * SyntheticMedia::fps;
    const double bareCpuMs = bareCpuSeconds / frames * 1000;
    const double engineCpuMs = field(engineLine, "cpu") / frames * 1000;
    const double ffmpegCpuMs = ffmpegUsage.cpuSeconds / frames * 1000;
    const double ratio = engineCpuMs / ffmpegCpuMs;
    const double p50 = field(engineLine, "p50");
    const double p99 = field(engineLine, "p99");
    std::printf("%d s of %dx%d YUYV at %d/s with %d Hz stereo sound\n", seconds,
                SyntheticMedia::width, SyntheticMedia::height, SyntheticMedia::fps,
                SyntheticMedia::sampleRate);
    std::printf("engine: %.2f ms CPU per picture (whole process %.2f), peak memory %.1f MB, "
                "%d of %d pictures seen by the viewer, %d errors\n",
                engineCpuMs, engineUsage.cpuSeconds / frames * 1000,
                engineUsage.peakRssKb / 1024.0, int(field(engineLine, "arrived")), int(frames),
                int(field(engineLine, "errors")));
    std::printf("ffmpeg: %.2f ms CPU per picture, peak memory %.1f MB\n", ffmpegCpuMs,
                ffmpegUsage.peakRssKb / 1024.0);
    std::printf("bare coding: %.2f ms CPU per picture\n", bareCpuMs);
    std::printf("CPU ratio engine/ffmpeg: %.2f (goal <= %.2f)\n", ratio, cpuRatioGoal);
    std::printf("CPU ratio engine/bare: %.2f (goal <= %.2f); ffmpeg/bare: %.2f\n",
                engineCpuMs / bareCpuMs, bareRatioGoal, ffmpegCpuMs / bareCpuMs);
    std::printf("peak memory engine/ffmpeg: %.2f (goal < 1)\n",
                double(engineUsage.peakRssKb) / double(ffmpegUsage.peakRssKb));
    std::printf("push-to-sent latency: p50 %.1f ms (goal <= %.0f), p99 %.1f ms (goal <= %.0f); "
                "after the first second: p50 %.1f ms, p99 %.1f ms\n",
                p50, p50GoalMs, p99, p99GoalMs, field(engineLine, "steady_p50"),
                field(engineLine, "steady_p99"));
    return 0;
}
