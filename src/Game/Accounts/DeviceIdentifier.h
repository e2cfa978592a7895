#pragma once
// The identifier the web service knows this installation by: a random UUID made at the first
// launch and kept in the user defaults with the rest of the per-user state (never a hardware
// id). Safe from any thread.

#include <string>

class DeviceIdentifier
{
public:
    // The stored identifier, made and stored first when there is none (or it is not a UUID).
    static std::string current();
    // A new random version-4 UUID, lower-case hex with dashes.
    static std::string makeRandomUuid();
    static bool isUuid(std::string const& text);
    static constexpr char const* kDefaultsKey = "QuelmDeviceIdentifier";
};
