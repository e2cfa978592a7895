#pragma once
// The keyed-binary reader the system builds: keys are 4-byte little-endian sdbm hashes.

#include "Kernel/IO/BinaryKeyedReader.h"
#include "Kernel/IO/SdbmSerializerKey.h"

#include <array>
#include <vector>

class BinarySdbmKeyedReader : public BinaryKeyedReader
{
public:
    ON_DECLARE_RTTI
    // Parses the whole source at once.
    BinarySdbmKeyedReader(onPointer<BinarySource> source, bool serializeResourcesExternally);

    onPointer<ISerializerKey> createKey(char const* name) const override;

protected:
    ISerializerKey* keyForScope(char const* name, onPointer<ISerializerKey>& holder) override;
    // The name is hashed once, for the scope's key and for the lookup.
    void openScope(char const* name, ScopeDescriptor& scope) override;

private:
    // The key in the slot of `hash`, made when the slot holds another.
    SdbmSerializerKey* scopeKeySlot(uint32_t hash) const;

    // Scope keys recently made, by the low bits of their hash: a model opens the same few
    // scopes over and over, and keys never change once made.
    mutable std::array<onPointer<SdbmSerializerKey>, 64> mScopeKeys;
    // Keys put out of their slot while a scope opened with them was still open: kept until the
    // reader goes, as open scopes hold them without a reference.
    mutable std::vector<onPointer<SdbmSerializerKey>> mRetiredScopeKeys;
};
