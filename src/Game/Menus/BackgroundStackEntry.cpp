/*
 * Makes background entries and compares them with each other or with a controller's background. An
 * entry made from a type has an empty image name, and one made from an image has type 0.
 */
#include "Game/Menus/BackgroundStackEntry.h"

ns::Ref<BackgroundStackEntry> BackgroundStackEntry::entryFromType(int type, VYUIViewController* owner)
{
    return ns::make<BackgroundStackEntry>(type, std::string(), owner);
}

ns::Ref<BackgroundStackEntry> BackgroundStackEntry::entryFromImageName(std::string const& imageName,
                                                                       VYUIViewController* owner)
{
    return ns::make<BackgroundStackEntry>(0, imageName, owner);
}

bool BackgroundStackEntry::equals(BackgroundStackEntry const* other) const
{
    return other && other->mImageName == mImageName && other->mType == mType;
}

bool BackgroundStackEntry::matchesViewsBackground(VYUIViewController const* controller) const
{
    if (!controller)
        return false;
    // A type that was set wins: the image names are then not compared at all.
    if (controller->hasSetBackgroundType())
        return controller->getBackgroundType() == mType;
    if (!controller->backgroundImageName().empty())
        return controller->backgroundImageName() == mImageName;
    // A controller with neither matches only the blank entry.
    return mImageName.empty() && mType == 0;
}
