#pragma once
// The keyed-binary writer the system builds: keys are the 4-byte little-endian sdbm hashes of
// their names, so every stream begins 24 C2 C9 20 EF (the scope "root") and ends 2A.

#include "Kernel/IO/BinaryKeyedWriter.h"

class BinarySdbmKeyedWriter : public BinaryKeyedWriter
{
public:
    ON_DECLARE_RTTI
    BinarySdbmKeyedWriter(onPointer<BinarySink> sink, bool serializeResourcesExternally);

    onPointer<ISerializerKey> createKey(char const* name) const override;
    void writeKey(ISerializerKey* key) override;
};
