#pragma once
// Run-time type record of an engine class: its name, the parent record it names, the sdbm hash
// of the name and an optional deserializer. Every record registers itself with the
// onRTTIRepository while static initialisers run.

#include "Common/onSdbmHashedString.h"

class ISerializer;
class onSmartObject;

// Builds a new object of the class from the scope a serializer has open. It answers the object
// as its onSmartObject base, so callers convert it with a checked cast, never a reinterpretation.
using onDeserializerFunction = onSmartObject* (*)(ISerializer*);

class onRTTI
{
public:
    // `parent` may be a record that is not constructed yet: only its address is kept.
    onRTTI(char const* className, onRTTI const* parent, onDeserializerFunction deserializer);
    ~onRTTI();
    onRTTI(onRTTI const&) = delete;
    onRTTI& operator=(onRTTI const&) = delete;

    char const* GetClassName() const { return mClassName; }
    onRTTI const* GetParent() const { return mParent; }
    onSdbmHashedString const& GetNameHash() const { return mNameHash; }
    bool HasDeserializer() const { return mDeserializer != nullptr; }

    // The deserializer's new object, or null when the class has none.
    onSmartObject* DeserializeObject(ISerializer* serializer) const;

    // True when `wanted` is this record or one of its named parents (identity, not name).
    bool IsKindOf(onRTTI const* wanted) const
    {
        for (onRTTI const* record = this; record; record = record->mParent)
            if (record == wanted)
                return true;
        return false;
    }

private:
    char* mClassName;
    onRTTI const* mParent;
    onSdbmHashedString mNameHash;
    onDeserializerFunction mDeserializer;
};
