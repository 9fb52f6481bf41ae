#pragma once

#include "BenchMaterial.h"
#include "stream/RTMPPublisher.h"

#include <string>

// Our path, as the stream engine's worker runs it: each picture copied into a frame,
// converted to I420 by VideoConverter (when it is not I420 already), packed, encoded,
// packaged and published by RTMPPublisher; each sound block resampled by AudioResampler to
// 48000 Hz mono and handed to the publisher. Runs on the calling thread.
class StreamPipeline
{
public:
    StreamPipeline(const BenchMaterial& material, int bitrateKbps);

    // Connecting is not timed: it waits for the server, not for our code.
    bool connect(const std::string& url, const std::string& key, std::string& error);
    // Returns false (and says why in `error`) when a send fails.
    bool run(std::string& error);

private:
    const BenchMaterial& material;
    RTMPPublisher publisher;
};
