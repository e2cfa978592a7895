#include "Host/Foundation/Paths.h"

#include "Host/Foundation/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeDirectory()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// mkdir -p with private permissions for the folders we create.
void ensureDirectory(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            ns::logError("cannot create folder %s: %s", prefix.c_str(), std::strerror(errno));
            return;
        }
        if (slash == std::string::npos)
            return;
    }
}

// mkdir -p without logging: why a folder on the way could not be made, or "".
std::string createFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
        struct stat info;
        if (mkdir(prefix.c_str(), 0700) != 0 && (errno != EEXIST || ::stat(prefix.c_str(), &info) != 0))
            return "cannot create the folder " + prefix + ": " + std::strerror(errno);
        if (slash == std::string::npos)
            return ::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? "" : prefix + " is not a folder";
    }
}

std::string statePath()
{
    std::string path = environment("QUELM_HOME");
    if (path.empty()) {
        std::string dataHome = environment("XDG_DATA_HOME");
        // Relative values are invalid by the XDG rules and are ignored.
        if (dataHome.empty() || dataHome.front() != '/')
            dataHome = homeDirectory() + "/.local/share";
        path = withoutTrailingSlash(dataHome) + "/quelm";
    }
    return withoutTrailingSlash(path);
}

} // namespace

std::string userStateDirectory()
{
    std::string path = statePath();
    ensureDirectory(path);
    return path;
}

std::string stateFolderProblem()
{
    const std::string documents = statePath() + "/Documents";
    if (std::string problem = createFolders(documents); !problem.empty())
        return problem;
    // A fresh file under a name of its own (O_EXCL): nothing planted in the folder is followed
    // or truncated. Its name is a whole-file write's temporary, removed at launch if a kill
    // leaves it.
    std::string probe = documents + "/.quelm-write-check.tmp-XXXXXX";
    int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0 || ::write(fd, "ok", 2) != 2) {
        std::string problem = "cannot write in the folder " + documents + ": " + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        }
        return problem;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

std::string documentsDirectory()
{
    std::string path = userStateDirectory() + "/Documents";
    ensureDirectory(path);
    return path;
}

} // namespace ns
