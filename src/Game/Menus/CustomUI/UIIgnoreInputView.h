#pragma once
// A container that lets every touch pass through to the views below, except touches on its
// buttons (the skinned navigation and footer bars lie over whole screens).

#include "Host/UIKit/View.h"

class UIIgnoreInputView : public ui::View
{
public:
    using ui::View::View;
    ui::View* hitTest(ui::Point point, ui::Event const* event) override;
};
