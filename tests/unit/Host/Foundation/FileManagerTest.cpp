/*
 * Checks file operations and state folders against real files in a temporary home folder. Refused
 * operations must leave both sides as they were, and writes must replace a whole file without
 * following links or leaving temporaries behind. Several tests count the entries of a folder, so
 * they rely on it holding nothing but what they put there. Environment variables are read when a
 * folder is asked for, which lets a test change them between calls.
 */
#include "Host/Foundation/FileManager.h"

#include "Host/Foundation/Paths.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using FileManagerTest = quelm::test::TempHomeTest;

// Gives a failed read a text of its own, so that it can't pass for an empty file, which gives "".
std::string text(const std::optional<std::vector<std::uint8_t>>& bytes)
{
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

TEST_F(FileManagerTest, FoldersComeFromQuelmHomeAndAreCreated)
{
    EXPECT_EQ(ns::userStateDirectory(), home().string());
    std::string documents = ns::documentsDirectory();
    // Asking for the path also creates the folder; nothing in this test does so before the check
    // below.
    EXPECT_EQ(documents, (home() / "Documents").string());
    EXPECT_TRUE(std::filesystem::is_directory(documents));
}

TEST_F(FileManagerTest, WithoutQuelmHomeFoldersFollowXdgDataHome)
{
    // Copied into a string because unsetenv can invalidate the pointer getenv returned. The
    // variable must be set here, since a string can't be built from null.
    std::string saved = std::getenv("QUELM_HOME");
    unsetenv("QUELM_HOME");
    setenv("XDG_DATA_HOME", (home() / "xdg").c_str(), 1);
    std::string documents = ns::documentsDirectory();
    unsetenv("XDG_DATA_HOME");
    // Put back before the checks, so whatever runs later finds the temporary home again.
    setenv("QUELM_HOME", saved.c_str(), 1);
    // Under the XDG folder the path gains a "quelm" level, which QUELM_HOME does not get.
    EXPECT_EQ(documents, (home() / "xdg/quelm/Documents").string());
    EXPECT_TRUE(std::filesystem::is_directory(documents));
}

TEST_F(FileManagerTest, MoveFailsWhenTheDestinationExists)
{
    auto& files = ns::FileManager::defaultManager();
    std::string from = (home() / "from.txt").string();
    std::string to = (home() / "to.txt").string();
    ASSERT_TRUE(files.writeFile(from, std::string_view("new")));
    ASSERT_TRUE(files.writeFile(to, std::string_view("old")));

    std::string error;
    // A plain POSIX rename would silently replace the existing file, so the move has to refuse by
    // itself, name the destination and leave both files untouched.
    EXPECT_FALSE(files.moveItemAtPath(from, to, &error));
    EXPECT_NE(error.find("to.txt"), std::string::npos) << error;
    EXPECT_EQ(text(files.contentsOfFile(to)), "old");
    EXPECT_EQ(text(files.contentsOfFile(from)), "new");

    ASSERT_TRUE(files.removeItemAtPath(to));
    EXPECT_TRUE(files.moveItemAtPath(from, to, &error)) << error;
    EXPECT_FALSE(files.fileExistsAtPath(from));
    EXPECT_EQ(text(files.contentsOfFile(to)), "new");

    // Folders move too, and refuse an existing folder as well.
    ASSERT_TRUE(files.createDirectory((home() / "a/b").string()));
    ASSERT_TRUE(files.createDirectory((home() / "c").string()));
    // "c" is empty, a case in which a POSIX rename of a folder would succeed by replacing it.
    EXPECT_FALSE(files.moveItemAtPath((home() / "a").string(), (home() / "c").string()));
    EXPECT_TRUE(files.moveItemAtPath((home() / "a").string(), (home() / "d").string()));
    bool isDirectory = false;
    // The inner folder "b" has to come along with its parent.
    EXPECT_TRUE(files.fileExistsAtPath((home() / "d/b").string(), &isDirectory));
    EXPECT_TRUE(isDirectory);
}

TEST_F(FileManagerTest, RemoveReadAndWriteReportFailures)
{
    auto& files = ns::FileManager::defaultManager();
    std::string missing = (home() / "missing").string();
    EXPECT_FALSE(files.removeItemAtPath(missing));
    EXPECT_FALSE(files.contentsOfFile(missing));
    EXPECT_FALSE(files.contentsOfFile(home().string())); // a folder is not a file
    // Writing does not create missing parent folders, unlike createDirectory, which makes
    // "tree/inner" in one call below.
    EXPECT_FALSE(files.writeFile((home() / "no/such/folder/file").string(), std::string_view("x")));

    ASSERT_TRUE(files.createDirectory((home() / "tree/inner").string()));
    ASSERT_TRUE(files.writeFile((home() / "tree/inner/f").string(), std::string_view("")));
    // An empty file reads as present with no bytes, not as a failure.
    EXPECT_EQ(text(files.contentsOfFile((home() / "tree/inner/f").string())), "");
    // A folder is removed only when empty: nothing inside one is ever deleted.
    std::string error;
    EXPECT_FALSE(files.removeItemAtPath((home() / "tree").string(), &error));
    EXPECT_NE(error.find("tree"), std::string::npos) << error;
    EXPECT_EQ(text(files.contentsOfFile((home() / "tree/inner/f").string())), "");
    // Emptied from the inside out, since each folder can go only once nothing is left in it.
    EXPECT_TRUE(files.removeItemAtPath((home() / "tree/inner/f").string()));
    EXPECT_TRUE(files.removeItemAtPath((home() / "tree/inner").string()));
    EXPECT_TRUE(files.removeItemAtPath((home() / "tree").string()));
    EXPECT_FALSE(files.fileExistsAtPath((home() / "tree").string()));
}

TEST_F(FileManagerTest, AtomicWriteReplacesAndLeavesNoTemporaryFiles)
{
    auto& files = ns::FileManager::defaultManager();
    std::string path = (home() / "state").string();
    ASSERT_TRUE(files.writeFile(path, std::string_view("first")));
    // Much longer than the first content, so reading it back shows that the whole text arrived and
    // not just a part.
    std::string big(200000, 'x');
    ASSERT_TRUE(files.writeFile(path, std::string_view(big)));
    EXPECT_EQ(text(files.contentsOfFile(path)), big);
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(home()))
        ++entries;
    // Only "state" itself may be left; a forgotten temporary would make it two.
    EXPECT_EQ(entries, 1);
}

// A whole-file write over a link planted at the path replaces the link: the file it points to
// is never opened.
TEST_F(FileManagerTest, AtomicWriteReplacesALinkAndNeverWritesThroughIt)
{
    auto& files = ns::FileManager::defaultManager();
    std::filesystem::path const victim = home() / "victim";
    std::filesystem::path const path = home() / "UserDefaults.txt";
    // The unnamed stream closes at the end of the statement, so the bytes are on file before the
    // link is made.
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, path);
    ASSERT_TRUE(files.writeFile(path.string(), std::string_view("mine")));
    // is_symlink looks at the entry itself without following it, so this shows that a plain file
    // took the link's place.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(text(files.contentsOfFile(path.string())), "mine");
    EXPECT_EQ(text(files.contentsOfFile(victim.string())), "precious");
}

// The start-up check that the Documents folder takes files writes a fresh file of its own: a
// link planted under the old probe's name is neither followed nor truncated, and nothing stays.
TEST_F(FileManagerTest, TheWriteCheckNeverWritesThroughALink)
{
    std::filesystem::path const documents = home() / "Documents";
    std::filesystem::create_directories(documents);
    std::filesystem::path const victim = home() / "victim";
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, documents / ".quelm-write-check");
    // An empty answer means no problem was found, even with the link in the way.
    EXPECT_EQ(ns::stateFolderProblem(), "");
    EXPECT_EQ(text(ns::FileManager::defaultManager().contentsOfFile(victim.string())), "precious");
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(documents))
        ++entries;
    // The one entry is the link made above, so the check's own file must be gone.
    EXPECT_EQ(entries, 1);
}

// Only writeFile's own temporaries go, and only plain files: a kill between making one and
// renaming it leaves "<name>.tmp-XXXXXX".
TEST_F(FileManagerTest, LeftOverTemporariesAreRemovedAndNothingElse)
{
    auto& files = ns::FileManager::defaultManager();
    struct Entry
    {
        const char* name;
        bool folder;
        bool removed;
    } const entries[] = {
        {"QuelmSaveSet.committing.tmp-a1B2c3", false, true},
        {"UserDefaults.txt.tmp-ZZZZZZ", false, true},
        {".quelm-write-check.tmp-000000", false, true},
        {"QuelmWorldState.vyml", false, false},
        {"notes.tmp-abc", false, false},     // not six characters
        {"notes.tmp-abcdefg", false, false}, // seven
        {"notes.tmp-abc.ef", false, false},  // not letters and digits
        {".tmp-abcdef", false, false},       // no name before the mark
        {"folder.tmp-abcdef", true, false},  // a folder
    };
    for (const Entry& entry : entries) {
        if (entry.folder)
            std::filesystem::create_directories(home() / entry.name / "inside");
        else
            std::ofstream(home() / entry.name) << "x";
    }
    // The name fits the pattern, but a link is not a plain file and must stay.
    std::filesystem::create_symlink(home() / "QuelmWorldState.vyml", home() / "link.tmp-abcdef");
    std::vector<std::string> removed = files.removeLeftOverTemporaries(home().string());
    // The three table rows marked as removed; the result lists what was deleted.
    EXPECT_EQ(removed.size(), 3u);
    for (const Entry& entry : entries)
        EXPECT_EQ(std::filesystem::exists(home() / entry.name), !entry.removed) << entry.name;
    // Asked of the link itself, because exists() would follow it and report on its target.
    EXPECT_TRUE(std::filesystem::is_symlink(home() / "link.tmp-abcdef"));
    EXPECT_TRUE(std::filesystem::exists(home() / "folder.tmp-abcdef" / "inside"));
}

} // namespace
