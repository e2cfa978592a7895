/*
 * Takes a non-blocking exclusive flock on a file in the folder and ties it to the returned
 * object's descriptor.
 */
#include "Host/Foundation/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ns {

std::unique_ptr<InstanceLock> InstanceLock::acquire(std::string const& folder, std::string* error)
{
    std::string const path = folder + "/" + kFileName;
    // O_CLOEXEC keeps a program started through exec from inheriting the descriptor and with it
    // the lock. O_NOFOLLOW makes the open fail if the file name is a symbolic link.
    int const fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error)
            *error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved before close, which may overwrite errno.
        int const code = errno;
        ::close(fd);
        if (error)
            *error = code == EWOULDBLOCK ? "the state folder " + folder + " is in use by another running quelm"
                                         : "cannot lock " + path + ": " + std::strerror(code);
        return nullptr;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

// Closing the descriptor releases the lock; the file itself stays in the folder.
InstanceLock::~InstanceLock() { ::close(mFd); }

} // namespace ns
