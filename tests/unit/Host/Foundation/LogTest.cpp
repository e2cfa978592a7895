/*
 * Checks what reaches stderr at each setting, and how a file scope adds its path to messages. The
 * verbose setting is shared by the whole process, so the fixture turns it back on after each test.
 */
#include "Host/Foundation/Log.h"

#include <gtest/gtest.h>

namespace {

// Restores the suite's setting (everything is logged in tests).
class LogTest : public ::testing::Test
{
protected:
    void TearDown() override { ns::setLogVerbose(true); }

    // Sends one message per level and returns what was written. The debug text ends in a newline
    // of its own, yet a single one is expected, so the logger must not add a second.
    static std::string logAll()
    {
        testing::internal::CaptureStderr();
        ns::logError("an error %d", 1);
        ns::logWarning("a warning");
        ns::logInfo("some news");
        ns::logDebug("a detail\n");
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(LogTest, ByDefaultOnlyWarningsAndErrorsAreWritten)
{
    ns::setLogVerbose(false);
    EXPECT_EQ(logAll(), "quelm: an error 1\nquelm: a warning\n");
    EXPECT_TRUE(ns::isLogged(ns::LogLevel::Warning));
    EXPECT_FALSE(ns::isLogged(ns::LogLevel::Info));
}

TEST_F(LogTest, VerboseWritesEveryLevel)
{
    ns::setLogVerbose(true);
    EXPECT_EQ(logAll(), "quelm: an error 1\nquelm: a warning\nquelm: some news\nquelm: a detail\n");
}

TEST_F(LogTest, WarningsInAFileScopeNameTheFileOnce)
{
    ns::setLogVerbose(true);
    testing::internal::CaptureStderr();
    {
        ns::LogFileScope outer("/saves/outer.vyml");
        {
            // The innermost scope supplies the path, and the outer one applies again when it ends.
            ns::LogFileScope inner("/saves/World.vyml");
            ns::logWarning("stream ends early at byte %d", 12);
            // This text already holds the path, so no suffix is added; the info line gets none
            // either.
            ns::logError("cannot read /saves/World.vyml");
            ns::logInfo("read on");
        }
        ns::logWarning("back outside");
    }
    ns::logWarning("no file");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "quelm: stream ends early at byte 12 (file /saves/World.vyml)\n"
                                                      "quelm: cannot read /saves/World.vyml\n"
                                                      "quelm: read on\n"
                                                      "quelm: back outside (file /saves/outer.vyml)\n"
                                                      "quelm: no file\n");
}

} // namespace
