// Opening a web address on desktops with and without an opener: the address reaches the opener
// as one argument, and neither a missing opener nor the opener's own complaints reach the
// terminal; what went wrong is one line in the full log.

#include "Host/Foundation/Log.h"
#include "Host/UIKit/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A PATH of one folder for the test's lifetime; the log at its default level (the test
// environment may ask for the full log through QUELM_VERBOSE).
class OpenURL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("quelm-openurl-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (char const* path = std::getenv("PATH"))
            savedPath = path;
        ::setenv("PATH", folder.c_str(), 1);
        ns::setLogVerbose(false);
    }
    void TearDown() override
    {
        ::setenv("PATH", savedPath.c_str(), 1);
        ns::setLogVerbose(false);
        fs::remove_all(folder);
    }

    // An opener that writes each argument on a line of `args`, complains on both of its output
    // streams and fails as a desktop without a browser does.
    void installNoisyOpener()
    {
        fs::path const opener = folder / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\n"
                                 "echo 'no method available for opening' >&2\n"
                                 "echo 'stdout noise'\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << (folder / "args").string() << "'\n"
                                 "exit 3\n";
        fs::permissions(opener, fs::perms::owner_all);
    }

    static std::string read(fs::path const& file)
    {
        std::ostringstream text;
        text << std::ifstream(file).rdbuf();
        return text.str();
    }

    fs::path folder;
    std::string savedPath;
    ui::Application app;
};

TEST_F(OpenURL, AMissingOpenerIsQuietByDefaultAndOneLineInTheFullLog)
{
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app.openURL("https://example.org/tower"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ns::setLogVerbose(true);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app.openURL("https://example.org/tower"));
    std::string const full = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(full.find("xdg-open could not be started"), std::string::npos) << full;
    EXPECT_EQ(std::count(full.begin(), full.end(), '\n'), 1) << full;
}

TEST_F(OpenURL, TheOpenerGetsTheAddressAsOneArgumentAndItsOutputGoesNowhere)
{
    installNoisyOpener();
    std::string const address = "https://example.org/a b;$(touch x)&c=d";
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // The opener runs on its own and writes its arguments into a pipe: reading it waits for
    // the opener, not for a clock.
    fs::path const args = folder / "args";
    ASSERT_EQ(::mkfifo(args.c_str(), 0600), 0);
    EXPECT_TRUE(app.openURL(address));
    EXPECT_EQ(read(args), address + "\n");
    EXPECT_FALSE(fs::exists(folder / "x"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(OpenURL, OtherSchemesAreRefusedWithAWarning)
{
    installNoisyOpener();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app.openURL("file:///etc/passwd"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "args"));
}

} // namespace
