#pragma once

#include <memory>

// Package buffers come in power-of-two size classes so that the allocator keeps reusing the
// same few block sizes: 256 bytes up to 524288, the next power of two beyond.

// The first size class strictly greater than `bytesNeeded`.
int packageBufferCapacity(int bytesNeeded);

// A shared byte array of the size class for `bytesNeeded`.
std::shared_ptr<char> makePackageBuffer(int bytesNeeded);
