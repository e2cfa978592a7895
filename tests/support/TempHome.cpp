/*
 * Makes a fresh folder under the system's temporary directory and points QUELM_HOME at it for the
 * object's life.
 */
#include "support/TempHome.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace quelm::test {

TempHome::TempHome()
{
    // mkdtemp writes the chosen name over the six X characters, so the pattern must be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "quelm-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary QUELM_HOME");
    m_path = pattern;
    if (const char* previous = std::getenv("QUELM_HOME"))
        m_previous = previous;
    setenv("QUELM_HOME", m_path.c_str(), 1);
}

TempHome::~TempHome()
{
    if (m_previous)
        setenv("QUELM_HOME", m_previous->c_str(), 1);
    else
        unsetenv("QUELM_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace quelm::test
