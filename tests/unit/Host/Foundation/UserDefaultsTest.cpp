/*
 * Checks how a defaults store reads text as different types, lets set values hide registered ones,
 * and keeps its data in a file. Persistence is tested by calling synchronize() and then opening a
 * second instance on the same path, so a value must have reached the file to be seen. The last
 * test hands text straight to the line parser and needs no file.
 */
#include "Host/Foundation/UserDefaults.h"

#include "Host/Foundation/FileManager.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using UserDefaultsTest = quelm::test::TempHomeTest;

TEST_F(UserDefaultsTest, ReadsValuesAsThePlatformDoes)
{
    ns::UserDefaults defaults((home() / "defaults").string());
    defaults.registerDefaults({{"sound", "YES"}, {"level", "7"}, {"name", "guest"}});
    EXPECT_TRUE(defaults.boolForKey("sound"));
    EXPECT_EQ(defaults.integerForKey("level"), 7);
    EXPECT_EQ(defaults.stringForKey("name"), "guest");
    EXPECT_EQ(defaults.objectForKey("missing"), std::nullopt);
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);

    struct Case
    {
        const char* text;
        bool asBool;
        long asInteger;
    };
    // The two readings are independent: "YES" is true yet 0 as an integer. " 42abc" gives 42, past
    // the leading space and up to the first letter. Leading zeros do not make "007" false, while
    // "000" is false.
    const Case cases[] = {
        {"YES", true, 0}, {"yes", true, 0},    {"true", true, 0}, {"1", true, 1}, {"NO", false, 0},
        {"no", false, 0}, {"false", false, 0}, {"0", false, 0},   {"", false, 0}, {" 42abc", true, 42},
        {"007", true, 7}, {"-3", true, -3},    {"000", false, 0},
    };
    for (const Case& c : cases) {
        defaults.setString(c.text, "value");
        EXPECT_EQ(defaults.boolForKey("value"), c.asBool) << '"' << c.text << '"';
        EXPECT_EQ(defaults.integerForKey("value"), c.asInteger) << '"' << c.text << '"';
    }

    // A set value shadows the registered one until removed.
    defaults.setBool(false, "sound");
    // A stored false still counts as a value, so it hides the registered YES instead of falling
    // through to it.
    EXPECT_FALSE(defaults.boolForKey("sound"));
    defaults.removeObjectForKey("sound");
    EXPECT_TRUE(defaults.boolForKey("sound"));
}

TEST_F(UserDefaultsTest, SynchronizePersistsSetValuesForTheNextInstance)
{
    std::string path = (home() / "defaults").string();
    // Holds a newline, an equals sign, a backslash and a carriage return, which would break a
    // one-line key=value record if written raw. The key used below carries similar characters.
    const std::string awkward = "line one\nline=two\\ end\r";
    {
        ns::UserDefaults defaults(path);
        defaults.registerDefaults({{"registered", "1"}});
        defaults.setBool(true, "music");
        defaults.setInteger(-12, "score");
        defaults.setDouble(0.25, "volume");
        defaults.setString(awkward, "key=with\\odd\nbits");
        EXPECT_TRUE(defaults.synchronize());
    }
    ns::UserDefaults reread(path);
    EXPECT_TRUE(reread.boolForKey("music"));
    EXPECT_EQ(reread.integerForKey("score"), -12);
    // 0.25 is exact in binary, so plain equality can be asked of it after the trip through the
    // file.
    EXPECT_EQ(reread.doubleForKey("volume"), 0.25);
    EXPECT_EQ(reread.stringForKey("key=with\\odd\nbits"), awkward);
    EXPECT_EQ(reread.objectForKey("registered"), std::nullopt); // registered defaults are not stored
}

TEST_F(UserDefaultsTest, ConcurrentUseFromSeveralThreads)
{
    ns::UserDefaults defaults((home() / "defaults").string());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&defaults, t] {
            // Each thread writes its own key and reads its neighbour's (thread 3 reads counter0),
            // so the final values do not depend on timing.
            for (int i = 0; i < 200; ++i) {
                defaults.setInteger(i, "counter" + std::to_string(t));
                (void)defaults.integerForKey("counter" + std::to_string((t + 1) % 4));
                // Saves at i = 0, 50, 100 and 150, while other threads may be writing.
                if (i % 50 == 0)
                    defaults.synchronize();
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Needed after the joins: a thread's own last save is at 150, but its last value is 199.
    EXPECT_TRUE(defaults.synchronize());
    ns::UserDefaults reread((home() / "defaults").string());
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(reread.integerForKey("counter" + std::to_string(t)), 199);
}

TEST(UserDefaultsFile, MalformedLinesAreSkippedAndTheRestKept)
{
    // After the comment and the good line come a line without '=', an empty key, an unknown escape
    // in a key, a value ending in a lone backslash, and a last line with neither separator nor
    // newline. None of them may cost the good entry.
    auto values = ns::UserDefaults::parse("# comment\n"
                                          "good=1\n"
                                          "no separator\n"
                                          "=empty key\n"
                                          "bad\\escape=x\n"
                                          "dangling=\\\n"
                                          "trailing\\");
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"good", "1"}}));
}

} // namespace
