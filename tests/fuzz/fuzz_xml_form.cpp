// Reads arbitrary bytes as an XML document into a small model (scopes, series, strings,
// polymorphic objects named by element), as web replies are read; also walks dotted paths.
#include "../unit/Engine/SerializerModels.h"

#include "Kernel/Xml/XmlReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    onPointer<XmlReader> reader(new XmlReader(std::span<uint8_t const>(data, size), nullptr));
    SerialTestModel model;
    {
        ISerializer::Scope document(reader.get(), "model");
        model.serialize(reader.get());
    }
    for (auto const& shape : model.shapes)
        if (shape && !shape->IsA(&SerialTestShape::s_RTTI))
            __builtin_trap();
    (void)reader->getDocument()->getElementValue("model.inner.value");
    return 0;
}
