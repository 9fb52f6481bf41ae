/*
 * Defaults for a source with a single capture pin that has a stream configuration and cannot size
 * its buffers.
 */
#include "platform/capture/CaptureSource.h"

#include "platform/capture/CaptureResult.h"

int CaptureSource::enumeratePins(std::vector<CapturePin>* pins)
{
    pins->assign(1, CapturePin());
    return CaptureOk;
}

bool CaptureSource::hasStreamConfig(const CapturePin&) const
{
    return true;
}

int CaptureSource::suggestBufferSize(long)
{
    return CaptureUnsupported;
}
