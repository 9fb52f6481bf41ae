// Measures our conversion + encoding + packaging + publishing (to a local nginx) against
// the bare cost of libx264 + conversion + AAC on the same pre-generated pictures and sound,
// in the same run. Prints pictures per second, CPU seconds per picture and their ratio.
// Goal: ours within 1.15 x the bare cost.

#include "BenchMaterial.h"
#include "CpuClock.h"
#include "ReferencePipeline.h"
#include "StreamPipeline.h"
#include "tests/support/RtmpTestServer.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct Configuration
{
    int width;
    int height;
    int bitrateKbps;
    BenchMaterial::Layout layout;
    const char* layoutName;
};

struct Measurement
{
    double cpuPerPicture = 1e9;
    double picturesPerSecond = 0;
};

// Each side runs this often, alternating; the best run counts, which filters out the
// other work on a shared machine.
constexpr int roundsPerSide = 2;

void keepBest(Measurement& best, const CpuClock& clock, size_t pictures)
{
    const double cpu = clock.cpuSeconds() / static_cast<double>(pictures);
    if (cpu < best.cpuPerPicture) {
        best.cpuPerPicture = cpu;
        best.picturesPerSecond = static_cast<double>(pictures) / clock.wallSeconds();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int pictureCount = argc > 1 ? std::max(25, std::atoi(argv[1])) : 250;

    RtmpTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "RTMP server: %s\n", server.errorText().toUtf8().constData());
        return 1;
    }
    const Configuration configurations[] = {
        {640, 480, 1700, BenchMaterial::Layout::Yuyv, "YUYV"},
        {640, 480, 1700, BenchMaterial::Layout::I420, "I420"},
        {1280, 720, 4000, BenchMaterial::Layout::Yuyv, "YUYV"},
        {1280, 720, 4000, BenchMaterial::Layout::I420, "I420"},
    };
    std::printf("%-16s %9s %14s %9s %14s %7s\n", "input", "ours fps", "ours cpu ms/p", "bare fps",
                "bare cpu ms/p", "ratio");
    int failures = 0;
    for (const Configuration& c : configurations) {
        const BenchMaterial material = BenchMaterial::make(c.width, c.height, c.layout, pictureCount);
        Measurement ours;
        Measurement bare;
        for (int round = 0; round < roundsPerSide; ++round) {
            CpuClock clock;
            clock.start();
            ReferencePipeline::run(material, c.bitrateKbps);
            keepBest(bare, clock, material.pictures.size());

            StreamPipeline pipeline(material, c.bitrateKbps);
            std::string error;
            const bool connected = pipeline.connect(server.url().toStdString(), "bench", error);
            clock.start();
            if (!connected || !pipeline.run(error)) {
                std::fprintf(stderr, "publishing failed: %s\n", error.c_str());
                ++failures;
                break;
            }
            keepBest(ours, clock, material.pictures.size());
        }
        std::printf("%4dx%-4d %-6s %9.1f %14.3f %9.1f %14.3f %7.3f\n", c.width, c.height, c.layoutName,
                    ours.picturesPerSecond, ours.cpuPerPicture * 1000, bare.picturesPerSecond,
                    bare.cpuPerPicture * 1000, ours.cpuPerPicture / bare.cpuPerPicture);
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
