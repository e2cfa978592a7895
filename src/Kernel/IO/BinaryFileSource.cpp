#include "Kernel/IO/BinaryFileSource.h"

ON_IMPLEMENT_RTTI(BinaryFileSource, BinarySource);

BinaryFileSource::BinaryFileSource(char const* path) : mFile(path ? std::fopen(path, "rbe") : nullptr) {}

BinaryFileSource::~BinaryFileSource()
{
    if (mFile)
        std::fclose(mFile);
}

unsigned int BinaryFileSource::read(void* buffer, unsigned int length)
{
    if (!mFile || length == 0)
        return 0;
    return static_cast<unsigned int>(std::fread(buffer, 1, length, mFile));
}

bool BinaryFileSource::isEmpty() const { return !mFile || std::feof(mFile) != 0; }
