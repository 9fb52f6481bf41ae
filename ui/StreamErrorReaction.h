#pragma once

#include "stream/StreamManager.h"

// How the main window answers a broadcast that ended with an error. Pure.

// Whether a reconnection is to be asked for: a network or protocol failure of a stream that
// had been running, or of any attempt while a reconnection series is under way. A broadcast
// that fails while it is first starting is reported at once instead.
bool isReconnectCandidate(StreamManager::Error error, StreamManager::Status previous, bool reconnecting);

// The translation key shown for an error that is not (or no longer) retried; the protocol
// message depends on the authentication mode (0: service login). Null for a value the stream
// control does not define.
const char* streamErrorMessageKey(StreamManager::Error error, int authMode);
