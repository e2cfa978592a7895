// Reads arbitrary bytes as a keyed-binary stream into a small model (scopes, series, strings,
// polymorphic objects), through a memory source as disk-cache rows and web replies are read.
#include "../unit/Engine/SerializerModels.h"

#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    onPointer<BinarySource> source(new BinaryMemorySource(reinterpret_cast<char const*>(data), unsigned(size)));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
    SerialTestModel model;
    model.serialize(reader.get());
    for (auto const& shape : model.shapes)
        if (shape && !shape->IsA(&SerialTestShape::s_RTTI))
            __builtin_trap();
    return 0;
}
