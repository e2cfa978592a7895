#include "Host/Foundation/Termination.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

TEST(TerminationDeathTest, UncaughtExceptionLogsMessageAndStack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ns::installUncaughtExceptionHandler();
            // Escaping a thread's function ends in std::terminate (gtest would catch it here).
            std::thread([] { throw std::runtime_error("the save file vanished"); }).join();
        },
        "quelm: uncaught exception .*: the save file vanished(.|\n)*call stack");
}

// A thread the system refuses (a process or memory limit) is one line and status 1, not a
// crash with a call stack.
TEST(TerminationDeathTest, AThreadTheSystemRefusesIsOneLineAndStatusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ns::installUncaughtExceptionHandler();
            std::thread([] {
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            }).join();
        },
        testing::ExitedWithCode(1), "quelm: cannot run: .* \\(a memory or process limit is too low\\)");
}

} // namespace
