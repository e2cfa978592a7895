/*
 * Checks that a resource lookup turns a name and type into a full path only for plain files
 * directly in the resource folder, and that info keys have fixed answers. The folder comes from
 * the environment, so the variable must be set before locateResources() runs.
 */
#include "Host/Foundation/Bundle.h"

#include "Host/Foundation/FileManager.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using BundleTest = quelm::test::TempHomeTest;

TEST_F(BundleTest, FindsResourcesInTheOverriddenFolderAndRefusesPaths)
{
    auto& files = ns::FileManager::defaultManager();
    std::string resources = (home() / "Resources").string();
    ASSERT_TRUE(files.createDirectory(resources));
    ASSERT_TRUE(files.createDirectory(resources + "/folder.png"));
    for (const char* name : {"icon.png", "Title Screen.png", "README", "secret"})
        ASSERT_TRUE(files.writeFile(resources + "/" + name, std::string_view("x")));
    // A real file one level above the resources, so "../outside" with "txt" is refused for its
    // path and not because nothing is there.
    ASSERT_TRUE(files.writeFile((home() / "outside.txt").string(), std::string_view("x")));

    setenv("QUELM_RESOURCES", resources.c_str(), 1);
    ns::Bundle bundle(ns::Bundle::locateResources());
    unsetenv("QUELM_RESOURCES");
    EXPECT_EQ(bundle.resourcePath(), resources);

    struct Case
    {
        const char* name;
        const char* type;
        bool found;
    };
    // The type needs the same check as the name: "secret" with "/../secret" joins to
    // "secret./../secret", which shortens to the existing file "secret".
    const Case cases[] = {
        {"icon", "png", true},
        {"Title Screen", "png", true},
        {"README", "", true},
        {"icon", "jpg", false},
        {"folder", "png", false}, // folders are not resources
        {"../outside", "txt", false},
        {"..", "", false},
        {".", "", false},
        {"", "png", false},
        {"sub/icon", "png", false},
        {"secret", "/../secret", false},
    };
    for (const Case& c : cases) {
        std::string path = bundle.pathForResource(c.name, c.type);
        EXPECT_EQ(!path.empty(), c.found) << c.name << "." << c.type;
        if (c.found) {
            // The dot is added only for a non-empty type, so "README" stays "README".
            EXPECT_EQ(path, resources + "/" + c.name + (*c.type ? std::string(".") + c.type : ""));
        }
    }
}

TEST(Bundle, InfoDictionaryNamesTheGame)
{
    ns::Bundle bundle("");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleIdentifier"), "com.quelm.game");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleVersion"), "1.0");
    // An unknown key gives no value at all, which a caller can tell from an empty one.
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("NoSuchKey"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("icon", "png"), "");
}

} // namespace
