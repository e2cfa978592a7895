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

    // Keys of other kinds compare by the hash of their text.
    bool equals(ISerializerKey const* other) const override { return mHash == hashOf(other); }
    bool lessthan(ISerializerKey const* other) const override { return mHash < hashOf(other); }
    // The hash in lowercase hexadecimal, made on first use.
    char const* getAsString() const override;

private:
    static onSdbmHashedString hashOf(ISerializerKey const* key);

    onSdbmHashedString mHash;
    mutable std::string mText;
};
