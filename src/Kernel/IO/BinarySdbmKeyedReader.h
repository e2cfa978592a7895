#pragma once
// The keyed-binary reader the system builds: keys are 4-byte little-endian sdbm hashes.

#include "Kernel/IO/BinaryKeyedReader.h"
#include "Kernel/IO/SdbmSerializerKey.h"

#include <array>

class BinarySdbmKeyedReader : public BinaryKeyedReader
{
public:
    ON_DECLARE_RTTI
    // Parses the whole source at once.
    BinarySdbmKeyedReader(onPointer<BinarySource> source, bool serializeResourcesExternally);

    onPointer<ISerializerKey> createKey(char const* name) const override;

protected:
    ISerializerKey* keyForValue(char const* name, onPointer<ISerializerKey>& holder) override;

private:
    // Reused for every value read: a lookup never keeps its key.
    onPointer<SdbmSerializerKey> mValueKey;
    // Scope keys recently made, by the low bits of their hash: a model opens the same few
    // scopes over and over, and keys never change once made.
    mutable std::array<onPointer<SdbmSerializerKey>, 64> mScopeKeys;
};
