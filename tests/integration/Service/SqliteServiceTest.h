#pragma once
// A fixture whose tests talk to a service of their own, on an SQLite file in a fresh temporary
// folder that goes when the test ends.

#include "integration/Service/ServiceHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace quelm::test {

class SqliteServiceTest : public ::testing::Test
{
protected:
    // Makes the folder quelm-`name`-PID and starts the service in it.
    void startService(std::string const& name)
    {
        folder = std::filesystem::temp_directory_path() / ("quelm-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        service = std::make_unique<ServiceHarness>("sqlite:" + (folder / "service.sqlite").string());
    }
    void TearDown() override
    {
        service.reset();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    std::unique_ptr<ServiceHarness> service;
};

} // namespace quelm::test
