/*
 * Reads a file's bytes in order through a buffered stream.
 */
#include "Kernel/IO/BinaryFileSource.h"

ON_IMPLEMENT_RTTI(BinaryFileSource, BinarySource);

BinaryFileSource::BinaryFileSource(char const* path) : mFile(path ? std::fopen(path, "rbe") : nullptr) {}

BinaryFileSource::~BinaryFileSource() = default;

unsigned int BinaryFileSource::read(void* buffer, unsigned int length)
{
    if (!mFile || length == 0)
        return 0;
    // Items are one byte each, so the result counts bytes: 10 left and length 64 give 10.
    return static_cast<unsigned int>(std::fread(buffer, 1, length, mFile.get()));
}

bool BinaryFileSource::isEmpty() const { return !mFile || std::feof(mFile.get()) != 0; }
