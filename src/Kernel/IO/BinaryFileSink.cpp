#include "Kernel/IO/BinaryFileSink.h"

#include <unistd.h>

ON_IMPLEMENT_RTTI(BinaryFileSink, BinarySink);

BinaryFileSink::BinaryFileSink(char const* path)
    : mFile(path ? std::fopen(path, "wb+") : nullptr), mFailed(mFile == nullptr)
{}

BinaryFileSink::~BinaryFileSink() = default;

void BinaryFileSink::write(void const* data, unsigned int length)
{
    if (!mFile || mFailed || length == 0)
        return;
    if (std::fwrite(data, length, 1, mFile.get()) != 1)
        mFailed = true;
}

bool BinaryFileSink::close()
{
    if (!mFile)
        return false;
    bool ok = !mFailed;
    if (std::fflush(mFile.get()) != 0 || fsync(fileno(mFile.get())) != 0)
        ok = false;
    if (std::fclose(mFile.release()) != 0)
        ok = false;
    mFailed = !ok;
    return ok;
}
