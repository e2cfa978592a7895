#pragma once
// A drill-down root shown as a modal over the stack, with its index in the controller list
// before it was called up.

#include "Game/Menus/VYUIViewController.h"

class DrillDownRootModal : public ns::Object
{
public:
    DrillDownRootModal(VYUIViewController* controller, int originalIndex)
        : mViewController(controller), mOriginalIndex(originalIndex)
    {}
    VYUIViewController* viewController() const { return mViewController.get(); }
    int originalIndex() const { return mOriginalIndex; }

private:
    ns::Ref<VYUIViewController> mViewController;
    int mOriginalIndex;
};
