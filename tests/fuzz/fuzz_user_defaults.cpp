// Reads arbitrary bytes as the settings file (user defaults, which hold the window's place
// too): whatever the file says, what is read is written back and read again unchanged.
#include "Host/Foundation/UserDefaults.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto const values = ns::UserDefaults::parse(std::string_view(reinterpret_cast<char const*>(data), size));
    if (ns::UserDefaults::parse(ns::UserDefaults::serialize(values)) != values)
        __builtin_trap();
    return 0;
}
