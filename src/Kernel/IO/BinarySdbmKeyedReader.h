#pragma once
// The keyed-binary reader the system builds: keys are 4-byte little-endian sdbm hashes.

#include "Kernel/IO/BinaryKeyedReader.h"

class BinarySdbmKeyedReader : public BinaryKeyedReader
{
public:
    ON_DECLARE_RTTI
    // Parses the whole source at once.
    BinarySdbmKeyedReader(onPointer<BinarySource> source, bool serializeResourcesExternally);

    onPointer<ISerializerKey> createKey(char const* name) const override;
    bool readKey(onPointer<BinarySource> const& source, onPointer<ISerializerKey>& key) override;
};
