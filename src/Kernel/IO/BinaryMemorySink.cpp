/*
 * Collects written bytes in one heap block that grows by doubling. Each write checks the 32-bit
 * size limit, then the capacity, then copies. The first failure sets a flag that turns later
 * writes into no-ops, so no gap can appear in the middle of the data.
 */
#include "Kernel/IO/BinaryMemorySink.h"

#include "Host/Foundation/Log.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

ON_IMPLEMENT_RTTI(BinaryMemorySink, BinarySink);

BinaryMemorySink::BinaryMemorySink() : mReallocate(&std::realloc), mBuffer(static_cast<char*>(std::malloc(1024)))
{
    // The member defaults assume the 1024-byte block exists, so a failed allocation has to correct
    // both. Zero capacity is never doubled, because write returns early on mFailed.
    if (!mBuffer) {
        mCapacity = 0;
        mFailed = true;
    }
}

BinaryMemorySink::~BinaryMemorySink() { std::free(mBuffer); }

void BinaryMemorySink::write(void const* data, unsigned int length)
{
    if (length == 0 || mFailed)
        return;
    // Added in 64 bits, as a 32-bit sum could wrap and pass the capacity check.
    uint64_t needed = uint64_t(mSize) + length;
    if (needed > UINT32_MAX) {
        ns::logWarning("Memory sink: a stream larger than 4 GB cannot be held; write of %u bytes dropped", length);
        mFailed = true;
        return;
    }
    if (needed > mCapacity) {
        uint64_t capacity = mCapacity;
        // Holding 1000 bytes and writing 3000 needs 4000, so capacity goes 1024, 2048, 4096.
        while (capacity < needed)
            capacity *= 2;
        // Doubling 2^31 gives 2^32, which does not fit mCapacity. The clamped value still covers
        // needed, which was checked above.
        if (capacity > UINT32_MAX)
            capacity = UINT32_MAX;
        void* grown = mReallocate(mBuffer, size_t(capacity));
        if (!grown) {
            // realloc leaves the old block intact: keep it and what it holds.
            ns::logWarning("Memory sink: could not grow to %llu bytes; write of %u bytes dropped",
                           static_cast<unsigned long long>(capacity), length);
            mFailed = true;
            return;
        }
        mBuffer = static_cast<char*>(grown);
        mCapacity = static_cast<unsigned int>(capacity);
    }
    std::memcpy(mBuffer + mSize, data, length);
    mSize += length;
}
