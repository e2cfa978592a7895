#pragma once
// A controller and a point carried across the post to the main thread.

#include "Host/Foundation/Object.h"
#include "Host/UIKit/Geometry.h"

class VYUIViewController;

class ArgControllerWithPoint final : public ns::Object
{
public:
    ArgControllerWithPoint(ns::Ref<VYUIViewController> controller, ui::Point center);
    ~ArgControllerWithPoint() override;

    VYUIViewController* controller() const { return mController.get(); }
    ui::Point center() const { return mCenter; }

private:
    ns::Ref<VYUIViewController> mController;
    ui::Point mCenter;
};
