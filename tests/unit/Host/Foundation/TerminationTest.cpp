#include "Host/Foundation/Termination.h"

#include <gtest/gtest.h>

#include <stdexcept>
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

} // namespace
