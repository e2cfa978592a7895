#pragma once
// Base of every object exchanged with the web service. A resource is always stored, cached,
// sent and read back as its id keys followed by its own fields (serialize); where another
// object points at it, it is written as its id keys alone (serializeAsReference).

#include "Common/onSmartObject.h"
#include "Kernel/Resource/IResourceId.h"

class ISerializer;

class IResource : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    IResource() = default;
    explicit IResource(ISerializer*) {}

    virtual IResourceId const& getUntypedId() const = 0;
    // Gives the object the value of `id` when it is an id of the object's own class; any other
    // id leaves it unchanged.
    virtual void __do_not_use_this_forceSetId(IResourceId const* id) = 0;
    virtual void serializeId(ISerializer* serializer) = 0;

    // Id keys, then the fields; reading decides the id anew (no id keys: an invalid id).
    void serialize(ISerializer* serializer);
    void serializeAsReference(ISerializer* serializer) { serializeId(serializer); }

protected:
    virtual void nviSerialize(ISerializer* serializer) = 0;
};

// The typed layer: holds the ResourceId<T>. T derives from IResourceBase<T> and declares its
// own type record with IResource's as parent and a deserializer.
template <typename T> class IResourceBase : public IResource
{
public:
    explicit IResourceBase(ResourceId<T> const& id) : mId(id) {}
    // Reads the id keys from the serializer (T then reads its fields).
    explicit IResourceBase(ISerializer* serializer) : IResource(serializer) { mId.serialize(serializer); }

    ResourceId<T> const& getId() const { return mId; }
    IResourceId const& getUntypedId() const override { return mId; }
    void __do_not_use_this_forceSetId(IResourceId const* id) override
    {
        if (id && id->getResourceType() == &T::s_RTTI)
            mId.copyFrom(*id);
    }
    void serializeId(ISerializer* serializer) override { mId.serialize(serializer); }

private:
    ResourceId<T> mId;
};
