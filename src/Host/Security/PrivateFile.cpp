/*
 * Reads, replaces and deletes one small value per path, working on raw file descriptors. A read
 * judges the descriptor it has opened, not the path, then loops until the size seen there is
 * filled. A write puts the whole value in a temporary sibling and renames it as the last step, so
 * an earlier failure leaves the target untouched. The calls share no state.
 */
#include "Host/Security/PrivateFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace sec {

namespace {

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, std::string const& value)
{
    size_t done = 0;
    while (done < value.size()) {
        ssize_t const wrote = ::write(fd, value.data() + done, value.size() - done);
        // A signal that arrives before any byte is written is no failure; the same range is tried
        // again.
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

std::string temporaryPathFor(std::string const& path)
{
    std::random_device random;
    char suffix[24];
    // Beside the target, because rename cannot cross file systems. The suffix takes 1 + 8 + 4
    // characters and a terminator, 14 of the 24 bytes.
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned int>(random()));
    return path + suffix;
}

} // namespace

std::optional<std::string> PrivateFile::read(std::string const& path)
{
    Descriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file.fd < 0)
        return std::nullopt;
    struct stat info
    {
    };
    // The mask 077 picks the group and other bits: 0600 leaves 0 and passes, 0640 leaves 040 and
    // is refused.
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0 || info.st_size < 0 || static_cast<size_t>(info.st_size) > kMaxSize)
        return std::nullopt;
    std::string value(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < value.size()) {
        ssize_t const got = ::read(file.fd, value.data() + done, value.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file shrank after fstat; a value padded with zero bytes is not returned.
        if (got <= 0)
            return std::nullopt;
        done += static_cast<size_t>(got);
    }
    return value;
}

bool PrivateFile::write(std::string const& path, std::string const& value)
{
    if (value.size() > kMaxSize)
        return false;
    std::string const temporary = temporaryPathFor(path);
    Descriptor file;
    file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.fd < 0)
        return false;
    // The mode is set again in case a umask took more than 0600 away (never less: 0600 is the most).
    bool const written = ::fchmod(file.fd, 0600) == 0 && writeAll(file.fd, value) && ::fsync(file.fd) == 0;
    int const closed = ::close(file.fd);
    // Otherwise the destructor would close the same number again, which another thread may have
    // been given meanwhile.
    file.fd = -1;
    if (!written || closed != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool PrivateFile::remove(std::string const& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

} // namespace sec
