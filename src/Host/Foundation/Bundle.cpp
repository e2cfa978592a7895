/*
 * Finds the resource folder and answers lookups in it. locateResources picks the folder, main()
 * keeps one Bundle built from it, and pathForResource turns a flat name into a full path once the
 * file is known to be there. missingResources reads the manifest, filters it through
 * generatedNamesInManifest and tests the names with pathForResource. An empty resource path is a
 * valid state in which lookups find nothing.
 */
#include "Host/Foundation/Bundle.h"

#include "Host/Foundation/Log.h"

#include <cstdlib>
#include <fstream>
#include <limits.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QUELM_BUILD_RESOURCES_DIR
#define QUELM_BUILD_RESOURCES_DIR ""
#endif

namespace ns {

namespace {

constexpr const char* kBundleIdentifier = "com.quelm.game";
constexpr const char* kBundleVersion = "1.0";

bool isDirectory(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string executableDirectory()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating NUL, so the string below is built from the returned length.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    std::string path(buffer, static_cast<size_t>(length));
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isFlatName(const std::string& part)
{
    return part.find('/') == std::string::npos && part.find('\0') == std::string::npos;
}

} // namespace

std::string Bundle::locateResources()
{
    if (const char* overridden = std::getenv("QUELM_RESOURCES"); overridden && *overridden) {
        if (!isDirectory(overridden))
            ns::logInfo("QUELM_RESOURCES=%s is not a folder", overridden);
        return overridden;
    }
    std::string exeDir = executableDirectory();
    if (!exeDir.empty()) {
        // For a program at /opt/quelm/bin/quelm, exeDir is /opt/quelm/bin and the first candidate
        // is /opt/quelm/bin/../Resources. The ".." stays in the returned path.
        for (const char* relative : {"/../Resources", "/Resources", "/../share/quelm/Resources"}) {
            std::string candidate = exeDir + relative;
            if (isDirectory(candidate))
                return candidate;
        }
    }
    return QUELM_BUILD_RESOURCES_DIR;
}

Bundle& Bundle::main()
{
    // The static is initialised once, even when several threads call at the same time. Later
    // changes to the environment affect locateResources but not this object.
    static Bundle bundle(locateResources());
    return bundle;
}

Bundle::Bundle(std::string resourcePath)
    : m_resourcePath(std::move(resourcePath)), m_info{{"CFBundleIdentifier", kBundleIdentifier},
                                                      {"CFBundleVersion", kBundleVersion}}
{}

std::string Bundle::pathForResource(const std::string& name, const std::string& type) const
{
    // The name and type are checked before they are joined. A "/" would reach outside the flat
    // folder, and an embedded NUL would cut the path short when it is passed to stat as a C
    // string.
    if (name.empty() || m_resourcePath.empty() || !isFlatName(name) || !isFlatName(type))
        return {};
    std::string file = type.empty() ? name : name + "." + type;
    if (file == "." || file == "..")
        return {};
    std::string path = m_resourcePath + "/" + file;
    return isRegularFile(path) ? path : std::string();
}

std::optional<std::string> Bundle::objectForInfoDictionaryKey(const std::string& key) const
{
    auto it = m_info.find(key);
    if (it == m_info.end())
        return std::nullopt;
    return it->second;
}

std::string Bundle::bundleIdentifier() const { return kBundleIdentifier; }

std::vector<std::string> Bundle::generatedNamesInManifest(const std::string& text)
{
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string name; std::getline(lines, name);) {
        // Only the text after the last dot counts: "a.b.png" has type "png", and a name without a
        // dot has an empty type and is dropped. The comparison is case-sensitive.
        size_t dot = name.find_last_of('.');
        std::string type = dot == std::string::npos ? std::string() : name.substr(dot + 1);
        if (type == "png" || type == "ttf" || type == "oci" || type == "caf" || type == "m4v" || type == "xml")
            names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> Bundle::missingResources() const
{
    std::ifstream manifest(m_resourcePath + "/" + kManifestName);
    // With an empty resource path the manifest name would resolve at the root of the file system,
    // so that case is reported as missing whatever the stream found.
    if (m_resourcePath.empty() || !manifest)
        return {kManifestName};
    std::ostringstream text;
    text << manifest.rdbuf();
    std::vector<std::string> missing;
    for (std::string& name : generatedNamesInManifest(text.str()))
        if (pathForResource(name, "").empty())
            missing.push_back(std::move(name));
    return missing;
}

} // namespace ns
