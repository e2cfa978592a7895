// Reads arbitrary bytes as the save-set marker (the names of the files a save was committing):
// only plain names of the Documents folder come out, never a path out of it.
#include "Config/ApplicationSaveFiles.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (std::string const& name :
         ApplicationSaveFiles::namesInMarker(std::string_view(reinterpret_cast<char const*>(data), size)))
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos)
            __builtin_trap();
    return 0;
}
