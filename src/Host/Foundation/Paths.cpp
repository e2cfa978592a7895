#include "Host/Foundation/Paths.h"

#include "Host/Foundation/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
            ns::log("cannot create folder %s: %s", prefix.c_str(), std::strerror(errno));
            return;
        }
        if (slash == std::string::npos)
            return;
    }
}

} // namespace

std::string userStateDirectory()
{
    std::string path = environment("QUELM_HOME");
    if (path.empty()) {
        std::string dataHome = environment("XDG_DATA_HOME");
        // Relative values are invalid by the XDG rules and are ignored.
        if (dataHome.empty() || dataHome.front() != '/')
            dataHome = homeDirectory() + "/.local/share";
        path = withoutTrailingSlash(dataHome) + "/quelm";
    }
    path = withoutTrailingSlash(path);
    ensureDirectory(path);
    return path;
}

std::string documentsDirectory()
{
    std::string path = userStateDirectory() + "/Documents";
    ensureDirectory(path);
    return path;
}

} // namespace ns
