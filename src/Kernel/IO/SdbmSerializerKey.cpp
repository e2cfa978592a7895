/*
 * Makes the hexadecimal text of a hash key on demand and reduces keys of any kind to comparable
 * hashes.
 */
#include "Kernel/IO/SdbmSerializerKey.h"

#include <cstdio>

char const* SdbmSerializerKey::getAsString() const
{
    // Hash 0 gives "0", so empty text only means not made yet.
    if (mText.empty()) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", mHash.getHash());
        mText = text;
    }
    return mText.c_str();
}

onSdbmHashedString SdbmSerializerKey::hashOf(ISerializerKey const* key)
{
    return onSdbmHashedString::fromHash(key->sdbmHash());
}
