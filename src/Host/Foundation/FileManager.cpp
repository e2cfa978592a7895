/*
 * Implements file operations on top of POSIX calls, reporting failures through fail(). Moves try
 * an atomic no-replace rename first and step down to a hard link, a checked rename or a copy,
 * depending on the error the kernel gives. Writes go to a temporary file that is synced and then
 * renamed over the target, and removeLeftOverTemporaries recognises those temporaries by the same
 * kTemporaryMark. The object holds no state, so calls depend only on the file system.
 */
#include "Host/Foundation/FileManager.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace {

// Returns false so that callers can report and leave in one statement. The error code is passed in
// because cleanup calls made before reporting may overwrite errno.
bool fail(std::string* error, const std::string& what, const std::string& path, int code)
{
    if (error)
        *error = what + " " + path + ": " + std::strerror(code);
    return false;
}

std::string parentOf(const std::string& path)
{
    // "/x/y" gives "/x", "/y" gives "/" and a bare "y" gives ".".
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncDirectory(const std::string& path)
{
    // Best effort: a folder that cannot be opened or synced is not reported, since the file itself
    // is already in place by then.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool exists(const std::string& path)
{
    // lstat looks at the link itself, so a dangling symbolic link still counts as occupying the
    // name. fileExistsAtPath uses stat and reports such a link as absent.
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool copyThenRemove(const std::string& from, const std::string& to, std::string* error)
{
    namespace fs = std::filesystem;
    struct stat info;
    if (::lstat(from.c_str(), &info) != 0)
        return fail(error, "cannot move", from, errno);
    // A folder would have to be removed with everything in it afterwards: not done.
    if (S_ISDIR(info.st_mode))
        return fail(error, "cannot move", from, EXDEV);
    std::error_code code;
    // copy_symlinks recreates a symbolic link as a link instead of copying the file it points to.
    fs::copy(from, to, fs::copy_options::copy_symlinks, code);
    if (code) {
        ::unlink(to.c_str());
        return fail(error, "cannot copy", from, code.value());
    }
    ::unlink(from.c_str());
    return true;
}

// For file systems without RENAME_NOREPLACE. link(2) refuses an existing target atomically;
// folders cannot be linked, so they get a check-then-rename.
bool moveWithoutReplace(const std::string& from, const std::string& to, std::string* error)
{
    struct stat info;
    if (::lstat(from.c_str(), &info) != 0)
        return fail(error, "cannot move", from, errno);
    if (!S_ISDIR(info.st_mode)) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        // errno is saved at once, as later calls may change it.
        int code = errno;
        if (code == EEXIST)
            return fail(error, "cannot move to", to, EEXIST);
        if (code == EXDEV)
            return copyThenRemove(from, to, error);
        // Otherwise (no hard links here) fall through to the checked rename.
    }
    if (exists(to))
        return fail(error, "cannot move to", to, EEXIST);
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    int code = errno;
    // Also reached when link failed for another reason and only the rename shows that the two
    // paths lie on different file systems.
    if (code == EXDEV)
        return copyThenRemove(from, to, error);
    return fail(error, "cannot move", from, code);
}

} // namespace

FileManager& FileManager::defaultManager()
{
    // Never destroyed: user defaults are saved from static destructors.
    static FileManager* manager = new FileManager;
    return *manager;
}

bool FileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const
{
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    // Written only on success; when the path is absent the caller's variable keeps its old value.
    if (isDirectory)
        *isDirectory = S_ISDIR(info.st_mode);
    return true;
}

bool FileManager::moveItemAtPath(const std::string& from, const std::string& to, std::string* error)
{
    if (from.empty() || to.empty())
        return fail(error, "cannot move", from + " -> " + to, EINVAL);
    // RENAME_NOREPLACE makes the existence check and the rename one step in the kernel, so no
    // other process can create `to` in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    int code = errno;
    if (code == EEXIST)
        return fail(error, "cannot move to", to, EEXIST);
    if (code == EXDEV) {
        // EXDEV does not tell whether `to` exists. It is checked before copying because
        // copyThenRemove unlinks `to` when its copy fails, which must not hit a file that was
        // already there.
        if (exists(to))
            return fail(error, "cannot move to", to, EEXIST);
        return copyThenRemove(from, to, error);
    }
    // These codes can mean that the kernel or file system lacks the no-replace flag. EINVAL also
    // covers moving a folder into itself; the plain rename in the fallback then fails and reports
    // it.
    if (code == EINVAL || code == ENOSYS || code == ENOTSUP)
        return moveWithoutReplace(from, to, error);
    return fail(error, "cannot move", from, code);
}

bool FileManager::removeItemAtPath(const std::string& path, std::string* error)
{
    if (path.empty() || !exists(path))
        return fail(error, "cannot remove", path, ENOENT);
    // remove(3): unlink for a file, rmdir for a folder (which fails unless it is empty).
    if (std::remove(path.c_str()) != 0)
        return fail(error, "cannot remove", path, errno);
    return true;
}

bool FileManager::createDirectory(const std::string& path, std::string* error)
{
    std::error_code code;
    std::filesystem::create_directories(path, code);
    bool isDirectory = false;
    // The result is checked again with stat, so a path that exists as something other than a
    // folder fails with ENOTDIR even if no error code was set.
    if (code || !fileExistsAtPath(path, &isDirectory) || !isDirectory)
        return fail(error, "cannot create folder", path, code ? code.value() : ENOTDIR);
    return true;
}

std::optional<std::vector<std::uint8_t>> FileManager::contentsOfFile(const std::string& path) const
{
    // Opening a folder read-only succeeds; it is the first read that fails, and the result is then
    // empty.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    struct stat info;
    // The size is only a hint to avoid regrowing the vector. The loop reads until end of file, so
    // a file that grows or reports size 0 is still read whole.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.reserve(static_cast<size_t>(info.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return bytes;
}

bool FileManager::writeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error)
{
    // The temporary sits in the target's folder so that the final rename stays within one file
    // system. For "save.xml" the template is "save.xml.tmp-XXXXXX"; mkostemp replaces the X's in
    // place, so the string then holds the real name.
    std::string temporary = path + std::string(kTemporaryMark) + "XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, "cannot write", path, errno);
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            int code = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            return fail(error, "cannot write", path, code);
        }
        // write may accept only part of the data: if 65536 of 100000 bytes are taken, the next
        // round offers the remaining 34464.
        written += static_cast<size_t>(put);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents. close runs even when fsync failed, so the descriptor is not leaked, and
    // the fsync error is reported first.
    int synced = ::fsync(fd) == 0 ? 0 : errno;
    int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced || closed) {
        ::unlink(temporary.c_str());
        return fail(error, "cannot write", path, synced ? synced : closed);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        return fail(error, "cannot write", path, code);
    }
    // The rename changes the folder, so the folder is synced as well to make the new entry last
    // through a power loss.
    syncDirectory(parentOf(path));
    return true;
}

std::vector<std::string> FileManager::removeLeftOverTemporaries(const std::string& folder)
{
    // mkstemp's six characters are letters and digits.
    auto isTemporaryName = [](const std::string& name) {
        // The last mark counts and exactly six characters must follow it. In "a.tmp-b.tmp-Ab12Cd"
        // the mark is at 7, and 7 + 5 + 6 equals the length of 18. A mark at 0 has no file name
        // before it and is refused.
        size_t const mark = name.rfind(kTemporaryMark);
        if (mark == std::string::npos || mark == 0 || name.size() != mark + kTemporaryMark.size() + 6)
            return false;
        for (size_t i = mark + kTemporaryMark.size(); i < name.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(name[i])))
                return false;
        return true;
    };
    std::vector<std::string> removed;
    std::error_code code;
    // A folder that cannot be opened gives an empty list, and an error during the walk ends it
    // with the names removed so far.
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        std::string const name = it->path().filename().string();
        struct stat info;
        // lstat keeps symbolic links with a matching name from being treated as plain files.
        if (isTemporaryName(name) && ::lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::unlink(it->path().c_str()) == 0)
            removed.push_back(name);
    }
    return removed;
}

bool FileManager::writeFile(const std::string& path, std::string_view text, std::string* error)
{
    return writeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

} // namespace ns
