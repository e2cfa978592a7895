#pragma once
// A temporary QUELM_HOME for one test: made fresh, set in the environment, and on destruction
// the previous value is restored and the folder removed. Tests never touch the real home.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace quelm::test {

class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::optional<std::string> m_previous;
};

// A fixture with a TempHome in place for each test.
class TempHomeTest : public ::testing::Test
{
protected:
    const std::filesystem::path& home() const { return m_home.path(); }

private:
    TempHome m_home;
};

} // namespace quelm::test
