#pragma once
// Key of the hashed keyed-binary form: the sdbm hash of the name. Two names with the same hash
// are one key.

#include "Common/onSdbmHashedString.h"
#include "Kernel/IO/ISerializerKey.h"

#include <string>

class SdbmSerializerKey final : public ISerializerKey
{
public:
    explicit SdbmSerializerKey(onSdbmHashedString hash) : mHash(hash) {}

    onSdbmHashedString const& getHash() const { return mHash; }
    // Makes this the key of another hash (for a key reused across lookups).
    void reset(onSdbmHashedString hash)
    {
        mHash = hash;
        mText.clear();
    }

    // Keys of other kinds compare by the hash of their text.
    bool equals(ISerializerKey const* other) const override { return mHash == hashOf(other); }
    bool lessthan(ISerializerKey const* other) const override { return mHash < hashOf(other); }
    // The hash in lowercase hexadecimal, made on first use.
    char const* getAsString() const override;
    uint32_t sdbmHash() const override { return mHash.getHash(); }

private:
    static onSdbmHashedString hashOf(ISerializerKey const* key);

    onSdbmHashedString mHash;
    mutable std::string mText;
};
