#pragma once
// A source over the caller's block of bytes, which it neither copies nor frees (the block must
// outlive the source).

#include "Kernel/IO/BinarySource.h"

class BinaryMemorySource final : public BinarySource
{
public:
    ON_DECLARE_RTTI
    BinaryMemorySource(char const* data, unsigned int size);

    unsigned int read(void* buffer, unsigned int length) override;
    // True once every byte has been read.
    bool isEmpty() const override { return mPosition >= mSize; }
    size_t remainingSize() const override { return mSize - mPosition; }

private:
    char const* mData;
    unsigned int mSize;
    unsigned int mPosition = 0;
};
