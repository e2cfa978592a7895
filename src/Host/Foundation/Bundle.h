#pragma once
// The application's resources (a flat folder of files) and its identity.
// The folder is, first match wins: $QUELM_RESOURCES when set (used even if missing, so a
// wrong override is noticed), <exe dir>/../Resources, <exe dir>/Resources,
// <exe dir>/../share/quelm/Resources, and finally the build tree's Resources folder.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class Bundle
{
public:
    // The bundle found once, at first use.
    static Bundle& main();
    // Searches the folders above now (tests change the environment between lookups).
    [[nodiscard]] static std::string locateResources();

    explicit Bundle(std::string resourcePath);

    const std::string& resourcePath() const { return m_resourcePath; }
    // The path of "<name>.<type>" (or "<name>" when `type` is empty) in the resources, or ""
    // when there is no such regular file. Names may contain spaces; names or types holding
    // "/", NUL, or amounting to "." or ".." are refused (resources are flat).
    [[nodiscard]] std::string pathForResource(const std::string& name, const std::string& type) const;

    // "CFBundleIdentifier" and "CFBundleVersion".
    const std::map<std::string, std::string>& infoDictionary() const { return m_info; }
    [[nodiscard]] std::optional<std::string> objectForInfoDictionaryKey(const std::string& key) const;
    [[nodiscard]] std::string bundleIdentifier() const;

    // The list of the bundle's files that the build writes into the folder.
    static constexpr const char* kManifestName = "bundle-manifest.txt";
    // Files the build makes (images, fonts, sounds, the trailer, the checked item definitions)
    // that the manifest lists and the folder lacks, in manifest order; just the manifest's name
    // when it is missing itself. Empty when the bundle can run.
    [[nodiscard]] std::vector<std::string> missingResources() const;
    // The names a manifest's text lists of the files the build makes (one a line), in order.
    [[nodiscard]] static std::vector<std::string> generatedNamesInManifest(const std::string& text);

private:
    std::string m_resourcePath;
    std::map<std::string, std::string> m_info;
};

} // namespace ns
