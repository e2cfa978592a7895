#pragma once
// A sink into a growing heap buffer: capacity starts at 1024 bytes and doubles as needed.
// When the buffer cannot grow, the write is dropped, the bytes written so far are kept, and the
// sink fails: it takes no more bytes, so it always holds a clean prefix of the stream.

#include "Kernel/IO/BinarySink.h"

#include <cstddef>

class BinaryMemorySink final : public BinarySink
{
public:
    ON_DECLARE_RTTI
    BinaryMemorySink();
    ~BinaryMemorySink() override;
    BinaryMemorySink(BinaryMemorySink const&) = delete;
    BinaryMemorySink& operator=(BinaryMemorySink const&) = delete;

    void write(void const* data, unsigned int length) override;
    bool hasFailed() const override { return mFailed; }

    // Borrowed; valid while the sink lives and until its next write.
    char const* getDataBuffer() const { return mBuffer; }
    unsigned int getDataSize() const { return mSize; }
    unsigned int getCapacity() const { return mCapacity; }

private:
    friend class BinaryMemorySinkTestAccess;
    // Seam for tests: stands in for realloc.
    void* (*mReallocate)(void*, size_t);

    char* mBuffer = nullptr;
    unsigned int mCapacity = 1024;
    unsigned int mSize = 0;
    bool mFailed = false;
};
