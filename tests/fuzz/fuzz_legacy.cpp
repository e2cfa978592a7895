// Reads arbitrary bytes as a legacy unkeyed save file into a small model (scopes, series,
// strings, polymorphic objects). The reader takes a path, so the bytes go through a file.
#include "../unit/Engine/SerializerModels.h"

#include "Kernel/IO/BinaryReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string const path = "/tmp/quelm-fuzz-legacy-" + std::to_string(::getpid());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    onPointer<BinaryReader> reader(new BinaryReader(path.c_str()));
    SerialTestModel model;
    model.serialize(reader.get());
    for (auto const& shape : model.shapes)
        if (shape && !shape->IsA(&SerialTestShape::s_RTTI))
            __builtin_trap();
    return 0;
}
