#include "Kernel/IO/BinaryFileSink.h"

#include <unistd.h>

ON_IMPLEMENT_RTTI(BinaryFileSink, BinarySink);

BinaryFileSink::BinaryFileSink(char const* path)
    : mFile(path ? std::fopen(path, "wb+") : nullptr), mFailed(mFile == nullptr)
{}

BinaryFileSink::~BinaryFileSink()
{
    if (mFile)
        std::fclose(mFile);
}

void BinaryFileSink::write(void const* data, unsigned int length)
{
    if (!mFile || mFailed || length == 0)
        return;
    if (std::fwrite(data, length, 1, mFile) != 1)
        mFailed = true;
}

bool BinaryFileSink::close()
{
    if (!mFile)
        return false;
    bool ok = !mFailed;
    if (std::fflush(mFile) != 0 || fsync(fileno(mFile)) != 0)
        ok = false;
    if (std::fclose(mFile) != 0)
        ok = false;
    mFile = nullptr;
    mFailed = !ok;
    return ok;
}
