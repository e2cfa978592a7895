#pragma once
// One entry of the shared menu background's stack: an image name or a parallax type, and the
// controller whose push made it.

#include "Game/Menus/VYUIViewController.h"

#include <string>

class BackgroundStackEntry : public ns::Object
{
public:
    static ns::Ref<BackgroundStackEntry> entryFromType(int type, VYUIViewController* owner);
    static ns::Ref<BackgroundStackEntry> entryFromImageName(std::string const& imageName, VYUIViewController* owner);
    BackgroundStackEntry(int type, std::string imageName, VYUIViewController* owner)
        : mType(type), mImageName(std::move(imageName)), mOwner(owner)
    {}

    int type() const { return mType; }
    // Empty: no image.
    std::string const& imageName() const { return mImageName; }
    VYUIViewController* owner() const { return mOwner.get(); }

    // Same image name and same type.
    bool equals(BackgroundStackEntry const* other) const;
    // Whether the controller's own background is this entry.
    bool matchesViewsBackground(VYUIViewController const* controller) const;

private:
    int mType;
    std::string mImageName;
    ns::Ref<VYUIViewController> mOwner;
};
