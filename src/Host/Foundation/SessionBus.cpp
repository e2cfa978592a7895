/*
 * Decides from the environment and the file system whether a session bus can be reached, and if
 * not, writes an address that keeps one from being launched.
 */
#include "Host/Foundation/SessionBus.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace ns {

namespace {

constexpr std::string_view kNoBus = "disabled:";

} // namespace

bool hasSessionBus()
{
    char const* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return std::string_view(address).substr(0, kNoBus.size()) != kNoBus;
    // The per-user bus of a systemd session, which libdbus and GDBus find without the variable.
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat info
    {
    };
    std::string const bus = std::string(runtime) + "/bus";
    return ::stat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

void preventSessionBusAutolaunch()
{
    char const* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An address already set to "disabled:" makes hasSessionBus() false, yet the first test
    // returns here, so a second call leaves the environment untouched.
    if ((address && *address) || hasSessionBus())
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", std::string(kNoBus).c_str(), 1);
}

} // namespace ns
