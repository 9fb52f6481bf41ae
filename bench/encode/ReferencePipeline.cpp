/*
 * Encodes the material with the bare encoders on the calling thread, interleaving sound with
 * pictures in time order and summing the coded bytes.
 */
#include "ReferencePipeline.h"

#include "BareAudioEncoder.h"
#include "BareVideoEncoder.h"

#include <cstddef>

long long ReferencePipeline::run(const BenchMaterial& material, int bitrateKbps)
{
    const BareVideoEncoder::Input input = material.layout == BenchMaterial::Layout::Yuyv
        ? BareVideoEncoder::Input::Yuyv
        : BareVideoEncoder::Input::I420;
    BareVideoEncoder video(material.width, material.height, input, bitrateKbps);
    BareAudioEncoder aac(benchSoundRate, benchSoundChannels, 64000);
    long long bytes = 0;
    size_t soundBlock = 0;
    for (size_t index = 0; index < material.pictures.size(); ++index) {
        const int ptsMs = static_cast<int>(index) * benchPictureIntervalMs;
        // Before each picture, every block that starts at or before the picture's time goes in:
        // picture 0 takes block 0, and picture 1 at 40 ms takes blocks 1 to 4.
        for (; soundBlock < material.soundBlocks.size() && static_cast<int>(soundBlock) * 10 <= ptsMs; ++soundBlock)
            bytes += aac.add(material.soundBlocks[soundBlock].data(), benchSoundBlockFrames);
        bytes += video.encode(material.pictures[index].data(), ptsMs);
    }
    return bytes;
}
