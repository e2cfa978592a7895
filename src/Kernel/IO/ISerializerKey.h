#pragma once
// Abstract key of a serializer. All keys of one serializer are of the kind its createKey makes;
// keys of different kinds are never compared.

#include "Common/onPointer.h"
#include "Common/onSdbmHashedString.h"
#include "Common/onSmartObject.h"

class ISerializerKey : public onSmartObject
{
public:
    // No record of its own: GetRTTI answers onSmartObject's.
    virtual bool equals(ISerializerKey const* other) const = 0;
    // A strict order, so that keys can order maps.
    virtual bool lessthan(ISerializerKey const* other) const = 0;
    virtual char const* getAsString() const = 0;
    // The sdbm hash of the name; a hashed key answers the hash it holds.
    virtual uint32_t sdbmHash() const { return onSdbmHash(getAsString()); }

    // Orders maps keyed by keys (the keyed-binary reader's parsed scopes and values).
    // Transparent, so a map can be searched with a borrowed key.
    struct PredicateLessThan
    {
        using is_transparent = void;
        bool operator()(onPointer<ISerializerKey> const& a, onPointer<ISerializerKey> const& b) const
        {
            return a->lessthan(b.get());
        }
        bool operator()(ISerializerKey const* a, onPointer<ISerializerKey> const& b) const
        {
            return a->lessthan(b.get());
        }
        bool operator()(onPointer<ISerializerKey> const& a, ISerializerKey const* b) const { return a->lessthan(b); }
    };
};
