#pragma once
// One running program per state folder: an exclusive lock on a file in the folder, held until
// the process ends (the kernel drops it with the process, so a crash never leaves it stuck).

#include <memory>
#include <string>

namespace ns {

class InstanceLock
{
public:
    // The lock on `folder`, or null when another process holds it or it cannot be taken;
    // `error` then says why.
    [[nodiscard]] static std::unique_ptr<InstanceLock> acquire(std::string const& folder, std::string* error);
    ~InstanceLock();
    InstanceLock(InstanceLock const&) = delete;
    InstanceLock& operator=(InstanceLock const&) = delete;

    static constexpr char const* kFileName = "quelm.lock";

private:
    explicit InstanceLock(int fd) : mFd(fd) {}
    int mFd;
};

} // namespace ns
