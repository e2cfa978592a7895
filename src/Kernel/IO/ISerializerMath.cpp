// The serializer's exchange of the math value types, each a scope of floats.
#include "Kernel/IO/ISerializer.h"

#include "Math/onColor.h"
#include "Math/onVector2.h"

void ISerializer::io(char const* name, onColor& value)
{
    // Without a name the components land directly in the scope already open.
    if (name != NoScope)
        pushScope(name, false);
    // This order is part of the stored form wherever the form has no keys to find the components
    // by.
    io("r", value.r);
    io("g", value.g);
    io("b", value.b);
    io("a", value.a);
    if (name != NoScope)
        popScope();
}

void ISerializer::io(char const* name, onVector2& value)
{
    if (name != NoScope)
        pushScope(name, false);
    io("x", value.x);
    io("y", value.y);
    if (name != NoScope)
        popScope();
}

void ISerializer::serialize(char const* seriesKey, char const* elementKey, std::vector<onVector2>& values)
{
    // Each vector becomes its own scope under the element key.
    serializePodVector(seriesKey, elementKey, values);
}
