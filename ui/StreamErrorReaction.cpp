/*
 * Decides whether a failed broadcast is retried and which translated message to show for an error.
 */
#include "ui/StreamErrorReaction.h"

namespace {

// Matches the service entry, index 0, of the settings dialog's mode list.
constexpr int serviceAuthMode = 0;

} // namespace

bool isReconnectCandidate(StreamManager::Error error, StreamManager::Status previous, bool reconnecting)
{
    const bool connectionBroke =
        error == StreamManager::NetworkError || error == StreamManager::ProtocolError;
    // Example: a NetworkError while Starting with no reconnection under way gives false and is
    // reported at once; the same error during a reconnection series gives true.
    return connectionBroke && (previous != StreamManager::Starting || reconnecting);
}

const char* streamErrorMessageKey(StreamManager::Error error, int authMode)
{
    switch (error) {
    case StreamManager::MicrophoneError:
        return "error.microphone-generic";
    case StreamManager::CameraError:
        return "error.camera-generic";
    case StreamManager::NetworkError:
    case StreamManager::GenericError:
        return "error.stream-generic";
    case StreamManager::ProtocolError:
        return authMode == serviceAuthMode ? "error.stream-protocol-zuv" : "error.stream-protocol-manual";
    case StreamManager::BufferOverflow:
        return "error.buffer-overflow";
    }
    return nullptr;
}
