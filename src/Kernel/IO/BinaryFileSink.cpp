/*
 * Creates a file and writes bytes to it through a buffered stream. The first failure keeps its
 * error code and turns later writes into no-ops. close() comes last: it reports any failure so
 * far, and writes after it are ignored.
 */
#include "Kernel/IO/BinaryFileSink.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

ON_IMPLEMENT_RTTI(BinaryFileSink, BinarySink);

namespace {

// O_EXCL with O_CREAT never follows a link at the path (it fails with EEXIST instead).
ns::FilePtr createNewFile(char const* path)
{
    if (!path)
        return nullptr;
    int const fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    ns::FilePtr file(::fdopen(fd, "wb"));
    if (!file) {
        // close() may overwrite errno, which the constructor reads next.
        int const code = errno;
        ::close(fd);
        errno = code;
    }
    return file;
}

} // namespace

BinaryFileSink::BinaryFileSink(char const* path) : mFile(createNewFile(path))
{
    if (!mFile)
        failWith(path ? errno : EINVAL);
}

BinaryFileSink::~BinaryFileSink() = default;

void BinaryFileSink::failWith(int code)
{
    if (!mFailed)
        mErrorCode = code;
    mFailed = true;
}

void BinaryFileSink::write(void const* data, unsigned int length)
{
    if (!mFile || mFailed || length == 0)
        return;
    // Written as one item of length bytes, so a partial write returns 0 and counts as a failure.
    if (std::fwrite(data, length, 1, mFile.get()) != 1)
        failWith(errno);
}

bool BinaryFileSink::close()
{
    if (!mFile)
        return false;
    bool ok = !mFailed;
    if (std::fflush(mFile.get()) != 0 || fsync(fileno(mFile.get())) != 0) {
        failWith(errno);
        ok = false;
    }
    // release() empties mFile, so a second close() returns false instead of closing the stream
    // twice.
    if (std::fclose(mFile.release()) != 0) {
        failWith(errno);
        ok = false;
    }
    mFailed = !ok;
    return ok;
}
