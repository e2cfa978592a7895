#pragma once
// A step of an overlay's show or leave animation: a small strategy that starts one animation
// on the overlay's contents view and reports its start and end to the overlay.

#include "Common/onSmartObject.h"

namespace ui {
class View;
}
class UIOverlayController;

class IAnimationBehavior : public onSmartObject
{
public:
    ~IAnimationBehavior() override = default;
    virtual void apply(ui::View* view, UIOverlayController* overlay) = 0;
};
