#include "stream/PackageBuffer.h"

namespace {

// The smallest size class; every package buffer is a power of two from here on.
constexpr int smallestPackageBufferBytes = 256;

} // namespace

int packageBufferCapacity(int bytesNeeded)
{
    int capacity = smallestPackageBufferBytes;
    while (capacity <= bytesNeeded)
        capacity *= 2;
    return capacity;
}

std::shared_ptr<char> makePackageBuffer(int bytesNeeded)
{
    return std::shared_ptr<char>(new char[packageBufferCapacity(bytesNeeded)], std::default_delete<char[]>());
}
