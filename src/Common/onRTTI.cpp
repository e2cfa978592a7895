/*
 * Builds a type record with its own copy of the class name, and creates objects through the
 * record's deserializer, giving null when it has none.
 */
#include "Common/onRTTI.h"

#include "Common/onRTTIRepository.h"

#include <cstdlib>
#include <cstring>

onRTTI::onRTTI(char const* className, onRTTI const* parent, onDeserializerFunction deserializer)
    : mClassName(nullptr), mParent(parent), mNameHash(className), mDeserializer(deserializer)
{
    // A null name counts as length 0 and is stored as "".
    size_t length = className ? std::strlen(className) : 0;
    mClassName = static_cast<char*>(std::malloc(length + 1));
    if (length)
        std::memcpy(mClassName, className, length);
    mClassName[length] = '\0';
    // Registration comes last, when the name copy is complete.
    onRTTIRepository::Instance()->RegisterType(this);
}

onRTTI::~onRTTI() { std::free(mClassName); }

onSmartObject* onRTTI::DeserializeObject(ISerializer* serializer) const
{
    return mDeserializer ? mDeserializer(serializer) : nullptr;
}
