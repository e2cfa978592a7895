#include "Kernel/IO/SdbmSerializerKey.h"

#include <cstdio>
#include <typeinfo>

char const* SdbmSerializerKey::getAsString() const
{
    if (mText.empty()) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", mHash.getHash());
        mText = text;
    }
    return mText.c_str();
}

onSdbmHashedString SdbmSerializerKey::hashOf(ISerializerKey const* key)
{
    // The class is final: comparing the dynamic type is enough, and cheaper than a cast.
    if (typeid(*key) == typeid(SdbmSerializerKey))
        return static_cast<SdbmSerializerKey const*>(key)->mHash;
    return onSdbmHashedString(key->getAsString());
}
