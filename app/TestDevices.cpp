#include "app/TestDevices.h"

#include <atomic>

namespace {

// Written once on the main thread at start-up, read by capture threads afterwards.
std::atomic<bool> testDevicesChoice{false};

} // namespace

bool testDevicesEnabled()
{
    return testDevicesChoice.load(std::memory_order_acquire);
}

void setTestDevicesEnabled(bool enabled)
{
    testDevicesChoice.store(enabled, std::memory_order_release);
}
