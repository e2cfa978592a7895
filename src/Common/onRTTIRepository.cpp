/*
 * Looks type records up by name hash; a name is hashed first and then takes the same path, and
 * registering null does nothing.
 */
#include "Common/onRTTIRepository.h"

#include "Common/onRTTI.h"

#include <memory>

// The header befriends this struct, so it can call the private constructor, which std::make_unique
// could not.
struct onRTTIRepositoryHolder
{
    std::unique_ptr<onRTTIRepository> sInstance{new onRTTIRepository()};
};

onRTTIRepository* onRTTIRepository::Instance()
{
    static onRTTIRepositoryHolder holder;
    return holder.sInstance.get();
}

void onRTTIRepository::RegisterType(onRTTI const* type)
{
    if (type)
        mTypes.emplace(type->GetNameHash(), type);
}

onRTTI const* onRTTIRepository::getType(onSdbmHashedString const& hash) const
{
    auto found = mTypes.find(hash);
    return found == mTypes.end() ? nullptr : found->second;
}

onRTTI const* onRTTIRepository::getType(char const* name) const { return getType(onSdbmHashedString(name)); }
