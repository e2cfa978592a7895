/*
 * Serves reads from a caller-owned block by advancing a position that never passes the size. A
 * null block counts as empty, whatever size is given.
 */
#include "Kernel/IO/BinaryMemorySource.h"

#include <algorithm>
#include <cstring>

ON_IMPLEMENT_RTTI(BinaryMemorySource, BinarySource);

BinaryMemorySource::BinaryMemorySource(char const* data, unsigned int size) : mData(data), mSize(data ? size : 0) {}

unsigned int BinaryMemorySource::read(void* buffer, unsigned int length)
{
    // Cannot underflow, since mPosition grows only by n. With 3 bytes left, a request for 8 copies
    // and returns 3.
    unsigned int n = std::min(length, mSize - mPosition);
    if (n)
        std::memcpy(buffer, mData + mPosition, n);
    mPosition += n;
    return n;
}
