#pragma once
// Handle of a resource of class T: a counted reference to the object (null until resolved) and
// the typed id. It resolves itself from the memory cache only (never from disk or server), and
// is written into saves and messages as a reference, the id keys of its current id.
//
// Two assignment forms, as the system relies on: from a handle the caller may change (a
// non-const lvalue) the source is resolved first; from a read-only or temporary handle the
// object and id are copied as they stand.
//
// An invalid id never resolves. Reading a reference never rewrites the id of a held object
// (other handles and both caches share it): a stream naming another id leaves the handle with
// that id only.

#include "Common/onPointer.h"
#include "Kernel/IO/ISerializer.h"
#include "Kernel/Resource/IResource.h"
#include "Kernel/Resource/IResourceId.h"

#include <type_traits>

// The memory cache, as the handles reach it (ResourceCache).
void unsafeCacheResource(onPointer<IResource> resource);
void tryGetFromCache(onRTTI const* type, onPointer<IResource>& out, IResourceId const& id);

template <typename T> class onResourcePtr
{
public:
    onResourcePtr() : mId(ResourceId<T>::InvalidId) {}
    onResourcePtr(ResourceId<T> const& id) : mId(id) {}
    onResourcePtr(T* object) : mId(ResourceId<T>::InvalidId) { reset(object); }
    onResourcePtr(onPointer<T> const& object) : onResourcePtr(object.get()) {}
    onResourcePtr(onResourcePtr const& other) = default;
    onResourcePtr(onResourcePtr&& other) noexcept = default;

    // From a handle of the other kind (typed from untyped, or untyped from typed): the source is
    // resolved first; an object that is not a T is not taken.
    template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T>>>
    onResourcePtr(onResourcePtr<U> const& other)
    {
        other.getOrLoadFromInMemoryCache();
        mResource = onPointer<T>(onPointer<U>(other.getHeldObject()));
        mId.copyFrom(other.getCurrentId());
    }

    // Resolving assignment from a changeable handle.
    onResourcePtr& operator=(onResourcePtr& other)
    {
        other.getOrLoadFromInMemoryCache();
        takeFrom(other.mResource, other.getCurrentId());
        return *this;
    }
    template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T>>>
    onResourcePtr& operator=(onResourcePtr<U>& other)
    {
        other.getOrLoadFromInMemoryCache();
        takeFrom(onPointer<T>(onPointer<U>(other.getHeldObject())), other.getCurrentId());
        return *this;
    }
    // Plain copies of read-only and temporary handles.
    onResourcePtr& operator=(onResourcePtr const& other)
    {
        if (this != &other) {
            mResource = other.mResource;
            mId = other.mId;
        }
        return *this;
    }
    onResourcePtr& operator=(onResourcePtr&& other) noexcept
    {
        mResource = std::move(other.mResource);
        mId = other.mId;
        return *this;
    }

    // Holds the object (or nothing) and takes its id (the invalid id for null).
    void reset(T* object)
    {
        mResource = object;
        if (object)
            mId.copyFrom(object->getUntypedId());
        else
            mId = ResourceId<T>::InvalidId;
    }

    // The object, resolved from the memory cache when none is held yet; null when not found.
    T* getOrLoadFromInMemoryCache() const
    {
        if (mResource)
            return mResource.get();
        if (!mId.isValid())
            return nullptr;
        onPointer<IResource> found;
        tryGetFromCache(&T::s_RTTI, found, mId);
        if (found)
            mResource = onPointer<T>(found);
        return mResource.get();
    }

    // The object's id when one is held, else the handle's own.
    IResourceId const& getCurrentId() const
    {
        if (mResource)
            return mResource->getUntypedId();
        return mId;
    }
    ResourceId<T> const& getStoredId() const { return mId; }
    // The held object without any lookup.
    T* getHeldObject() const { return mResource.get(); }

    // The id keys of the current id (nothing for an invalid one). Writing or reading a handle
    // that resolves also caches its object in memory and on disk.
    void serializeAsReference(ISerializer* serializer)
    {
        T* object = getOrLoadFromInMemoryCache();
        if (!serializer->isReading()) {
            if (object) {
                object->serializeAsReference(serializer);
                unsafeCacheResource(onPointer<IResource>(object));
            } else {
                mId.serialize(serializer);
            }
            return;
        }
        ResourceId<T> read;
        read.serialize(serializer);
        if (object && object->getUntypedId() == read) {
            unsafeCacheResource(onPointer<IResource>(object));
            return;
        }
        mResource.reset();
        mId = read;
    }

    // Same object when both hold one; otherwise equal stored ids.
    bool operator==(onResourcePtr const& other) const
    {
        if (mResource && other.mResource)
            return mResource.get() == other.mResource.get();
        return mId.isEqualTo(other.mId);
    }
    bool operator!=(onResourcePtr const& other) const { return !(*this == other); }

private:
    void takeFrom(onPointer<T> object, IResourceId const& id)
    {
        ResourceId<T> copy = ResourceId<T>::from(id);
        mResource = std::move(object);
        mId = copy;
    }

    // Resolution is a read to callers, yet a handle that resolves keeps what it found.
    mutable onPointer<T> mResource;
    ResourceId<T> mId;
};
