#pragma once
// The first-launch screens in tests. Runs of the test harnesses pass them unattended (their
// QUELM_TEST_CHARACTER names the character); a test of the screens themselves asks for the
// attended flow while it runs, and a test without the application makes the local account as
// the flow does.

#include "Game/StartupMenus/UnattendedFirstLaunch.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace quelm::test {

inline constexpr char const* kTestCharacterName = "Ravo";

// The local account of a new player: a character named `name` in the male crafting class
// (progress kept on this device before it had an account is kept). False without a repository.
inline bool makeAccountAsTheFlowDoes(std::string const& name = kTestCharacterName)
{
    return UnattendedFirstLaunch::makeLocalAccount(name);
}

// While alive, launches show the first-launch screens as a player sees them.
class AttendedFirstLaunch
{
public:
    AttendedFirstLaunch()
    {
        if (char const* value = std::getenv(UnattendedFirstLaunch::kVariable))
            mPrevious = value;
        setenv(UnattendedFirstLaunch::kVariable, "", 1);
    }
    ~AttendedFirstLaunch()
    {
        if (mPrevious)
            setenv(UnattendedFirstLaunch::kVariable, mPrevious->c_str(), 1);
        else
            unsetenv(UnattendedFirstLaunch::kVariable);
    }
    AttendedFirstLaunch(AttendedFirstLaunch const&) = delete;
    AttendedFirstLaunch& operator=(AttendedFirstLaunch const&) = delete;

private:
    std::optional<std::string> mPrevious;
};

} // namespace quelm::test
