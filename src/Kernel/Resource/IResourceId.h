#pragma once
// The identity of a server resource: a value with a kind (invalid, URL, remote number, local
// number), a URL text and a number. It travels under exactly one of "id_url", "id" or
// "id_local"; reading takes the first present ("id_url" even when empty, the numbers only when
// not 0). ResourceId<T> adds the resource class, which takes part in equality and in the string
// form that keys the disk cache.

#include "Common/onRetainedPtr.h"

#include <memory>
#include <string>

class ISerializer;
class onRTTI;

class IResourceId
{
public:
    enum IdType : int { kInvalid = 0, kUrl = 1, kRemote = 2, kLocal = 3 };

    IResourceId() = default;
    IResourceId(unsigned int number, IdType type) : mIdType(type), mNumeric(number) {}
    IResourceId(IResourceId const&) = default;
    IResourceId& operator=(IResourceId const&) = default;
    virtual ~IResourceId() = default;

    virtual std::unique_ptr<IResourceId> clone() const = 0;
    virtual onRTTI const* getMyType() const = 0;

    IdType getIdType() const { return mIdType; }
    bool isUrl() const { return mIdType == kUrl; }
    bool hasValidRemoteId() const { return mIdType == kRemote; }
    bool isLocal() const { return mIdType == kLocal; }
    bool isValid() const { return mIdType == kUrl || mIdType == kRemote || mIdType == kLocal; }
    unsigned int getRemoteId() const { return mNumeric; }
    onRetainedPtr<NSString> const& getRemoteUrl() const { return mUrl; }
    onRTTI const* getResourceType() const { return getMyType(); }

    // Takes kind, URL and number; the receiver keeps its own class.
    void copyFrom(IResourceId const& other);
    bool isEqualTo(IResourceId const& other) const;
    bool operator==(IResourceId const& other) const { return isEqualTo(other); }
    bool operator!=(IResourceId const& other) const { return !isEqualTo(other); }

    // "Class_u_<url>", "Class_r_<n>", "Class_l_<n>" (numbers printed signed), or "invalid".
    std::string getAsString() const;

    // Writes the one id key of the kind (nothing when invalid), or discovers the kind from the
    // keys present when reading.
    void serialize(ISerializer* serializer);
    void discoverIdBasedOnKey(ISerializer* serializer);

    // The URL that ids read from a stream hold when they are not URL ids.
    static onRetainedPtr<NSString> const& invalidUrlId();

private:
    IdType mIdType = kInvalid;
    onRetainedPtr<NSString> mUrl;
    unsigned int mNumeric = 0;
};

template <typename T> class ResourceId final : public IResourceId
{
public:
    ResourceId() = default;
    ResourceId(unsigned int number, IdType type) : IResourceId(number, type) {}
    // Kind, URL and number of any id, as an id of class T.
    static ResourceId from(IResourceId const& other)
    {
        ResourceId id;
        id.copyFrom(other);
        return id;
    }

    std::unique_ptr<IResourceId> clone() const override { return std::make_unique<ResourceId>(*this); }
    onRTTI const* getMyType() const override { return &T::s_RTTI; }

    static ResourceId const InvalidId;
};

template <typename T> ResourceId<T> const ResourceId<T>::InvalidId{};
