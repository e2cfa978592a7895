#pragma once
// The platform object that carries a serializer into a save or load selector. It does not own
// the serializer, which is valid only during the selector call that receives the wrapper.

#include "Host/Foundation/Object.h"

class ISerializer;

class ISerializerWrapper final : public ns::Object
{
public:
    // initWithStream:
    explicit ISerializerWrapper(ISerializer* stream) : mStream(stream) {}
    ISerializer* stream() const { return mStream; }

private:
    ISerializer* mStream;
};
