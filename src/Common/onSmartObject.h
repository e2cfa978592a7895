#pragma once
// Base of every reference-counted engine object. The count is the number of onPointer values
// holding the object: a new object starts at 0 and the first pointer makes it 1.

#include "Common/onRTTI.h"

#include <atomic>

class onDeleter;

class onSmartObject
{
public:
    // GetRTTI comes first so that every class's type record is asked for the same way.
    virtual onRTTI const* GetRTTI() const { return &s_RTTI; }
    virtual ~onSmartObject();

    static onRTTI s_RTTI;

    // Adds one reference. Called only by onPointer.
    void AddRef() const { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; at 0 the deleter (when set) disposes of the object and is itself
    // deleted and cleared, otherwise the object deletes itself. Called only by onPointer.
    void Release(onDeleter*& deleter);
    void Release(onDeleter*& deleter) const;

    int GetRefCount() const { return mRefCount.load(std::memory_order_relaxed); }

    // Is-a test by type records (named parents, compared by identity).
    bool IsA(onRTTI const* wanted) const { return GetRTTI()->IsKindOf(wanted); }

protected:
    onSmartObject() = default;
    // A copy is a new object: it starts unowned whatever the source's count is.
    onSmartObject(onSmartObject const&) : mRefCount(0) {}
    onSmartObject& operator=(onSmartObject const&) { return *this; }

private:
    // Atomic so that handing objects between threads under their owners' locks stays race-free.
    mutable std::atomic<int> mRefCount{0};
};

// Declares the type record of a class derived from onSmartObject. Place in a public section.
#define ON_DECLARE_RTTI                                                                                                \
    static onRTTI s_RTTI;                                                                                              \
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

// Defines the record of Class with the named parent and no deserializer.
#define ON_IMPLEMENT_RTTI(Class, Parent) onRTTI Class::s_RTTI(#Class, &Parent::s_RTTI, nullptr)

// Defines the record of Class with the given deserializer function.
#define ON_IMPLEMENT_RTTI_WITH_DESERIALIZER(Class, Parent, Deserializer)                                               \
    onRTTI Class::s_RTTI(#Class, &Parent::s_RTTI, &Deserializer)

// Defines onRTTI__deserializer__Class, which builds Class through its constructor taking the
// serializer, and the record that uses it (for classes stored polymorphically).
#define ON_IMPLEMENT_RTTI_DESERIALIZABLE(Class, Parent)                                                                \
    onSmartObject* onRTTI__deserializer__##Class(ISerializer* serializer);                                             \
    onSmartObject* onRTTI__deserializer__##Class(ISerializer* serializer) { return new Class(serializer); }            \
    onRTTI Class::s_RTTI(#Class, &Parent::s_RTTI, &onRTTI__deserializer__##Class)
