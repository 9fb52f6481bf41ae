/*
 * Lists capture PCMs from ALSA's device-name hints and turns one into an AlsaMicrophoneSource.
 * Every call re-reads the hints, so the keys are the PCM names as they stand at that moment.
 */
#include "platform/capture/AlsaMicrophoneBackend.h"

#include "platform/capture/AlsaMicrophoneSource.h"
#include "platform/capture/CaptureResult.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace {

struct CaptureHint
{
    std::string name;
    std::string description;
};

std::string takeHint(void* hint, const char* id)
{
    // ALSA allocates the returned string, so it is copied and freed here. A missing hint yields an
    // empty string.
    char* value = snd_device_name_get_hint(hint, id);
    std::string text = value ? value : "";
    std::free(value);
    return text;
}

// Descriptions span two lines (card, then device); the list shows them on one.
std::string oneLine(std::string text)
{
    // Example: "HDA Intel\nFront mic" becomes "HDA Intel, Front mic". The next search starts at
    // the inserted comma.
    for (size_t position = text.find('\n'); position != std::string::npos; position = text.find('\n', position))
        text.replace(position, 1, ", ");
    return text;
}

std::vector<CaptureHint> captureHints()
{
    std::vector<CaptureHint> hints;
    void** list = nullptr;
    if (snd_device_name_hint(-1, "pcm", &list) < 0 || !list)
        return hints;
    for (void** hint = list; *hint; ++hint) {
        const std::string direction = takeHint(*hint, "IOID");
        const std::string name = takeHint(*hint, "NAME");
        // The null PCM discards and produces silence; it is no microphone.
        if (name.empty() || name == "null" || (!direction.empty() && direction != "Input"))
            continue;
        hints.push_back({name, oneLine(takeHint(*hint, "DESC"))});
    }
    snd_device_name_free_hint(list);
    return hints;
}

} // namespace

std::vector<std::string> AlsaMicrophoneBackend::deviceKeys()
{
    std::vector<std::string> keys;
    for (const CaptureHint& hint : captureHints())
        keys.push_back(hint.name);
    return keys;
}

int AlsaMicrophoneBackend::readProperties(const std::string& key, DeviceProperties* properties)
{
    for (const CaptureHint& hint : captureHints()) {
        if (hint.name != key)
            continue;
        // An empty description is left unset rather than stored.
        if (!hint.description.empty())
            properties->description = hint.description;
        properties->friendlyName = hint.name;
        properties->devicePath = hint.name;
        return CaptureOk;
    }
    return CaptureNotFound;
}

int AlsaMicrophoneBackend::bindSource(const std::string& key, std::shared_ptr<CaptureSource>* source)
{
    *source = std::make_shared<AlsaMicrophoneSource>(key);
    return CaptureOk;
}
