/*
 * Compares, prints and streams resource ids. The kind decides whether the URL or the number
 * counts: writing emits a single key for it, and reading tries the keys in a fixed order and stops
 * at the first that yields an id.
 */
#include "Kernel/Resource/IResourceId.h"

#include "Common/onRTTI.h"
#include "Host/Foundation/Format.h"
#include "Kernel/IO/ISerializer.h"

namespace {

char const* const gIdKeyUrl = "id_url";
char const* const gIdKeyRemote = "id";
char const* const gIdKeyLocal = "id_local";

} // namespace

// The address of this shared object, not its text, marks "no URL was read", so callers compare
// pointers.
onRetainedPtr<NSString> const& IResourceId::invalidUrlId()
{
    static onRetainedPtr<NSString> const sentinel("im_an_invalid_url");
    return sentinel;
}

void IResourceId::copyFrom(IResourceId const& other)
{
    mIdType = other.mIdType;
    mNumeric = other.mNumeric;
    mUrl = other.mUrl;
}

bool IResourceId::isEqualTo(IResourceId const& other) const
{
    if (mIdType != other.mIdType)
        return false;
    if (getMyType() != other.getMyType())
        return false;
    switch (mIdType) {
    case kInvalid:
        return true;
    case kUrl:
        // A URL id whose text is nil equals nothing, not even itself.
        return !mUrl.isNil() && !other.mUrl.isNil() && *mUrl == *other.mUrl;
    case kRemote:
    case kLocal:
        return mNumeric == other.mNumeric;
    }
    return false;
}

std::string IResourceId::getAsString() const
{
    char const* className = getMyType()->GetClassName();
    switch (mIdType) {
    case kUrl:
        return ns::format("%s_u_%s", className, mUrl.str().c_str());
    case kRemote:
        // The cast makes large numbers print negative: 3000000000 becomes -1294967296.
        return ns::format("%s_r_%d", className, static_cast<int>(mNumeric));
    case kLocal:
        return ns::format("%s_l_%d", className, static_cast<int>(mNumeric));
    default:
        return "invalid";
    }
}

void IResourceId::serialize(ISerializer* serializer)
{
    if (serializer->isReading()) {
        discoverIdBasedOnKey(serializer);
        return;
    }
    switch (mIdType) {
    case kUrl:
        serializer->io(gIdKeyUrl, mUrl);
        break;
    case kRemote:
        serializer->io(gIdKeyRemote, mNumeric);
        break;
    case kLocal:
        serializer->io(gIdKeyLocal, mNumeric);
        break;
    default:
        break;
    }
}

void IResourceId::discoverIdBasedOnKey(ISerializer* serializer)
{
    // A reader replaces the held text with a new one when the key is present, whatever its
    // text: the sentinel still in place means the key was absent.
    mUrl = invalidUrlId();
    serializer->io(gIdKeyUrl, mUrl);
    if (mUrl.get() != invalidUrlId().get()) {
        mIdType = kUrl;
        return;
    }
    mNumeric = 0;
    serializer->io(gIdKeyRemote, mNumeric);
    // Zero stands for an absent key, so "id" 0 with "id_local" 5 gives local id 5, and a nonzero
    // "id" hides "id_local".
    if (mNumeric != 0) {
        mIdType = kRemote;
        return;
    }
    serializer->io(gIdKeyLocal, mNumeric);
    if (mNumeric != 0) {
        mIdType = kLocal;
        return;
    }
    mIdType = kInvalid;
    mNumeric = 0;
}
