#pragma once
// The dark backdrop of a dialog box: black with a transparent light spot at the light centre,
// pulsing in opacity until it fades out.

#include "Host/UIKit/View.h"

class UISpotlightBackground : public ui::View
{
public:
    static constexpr char const* kOpacityAnimationKey = "animateOpacity";

    UISpotlightBackground(ui::Rect const& frame, ui::Point lightCenter);
    ui::Point spotlightPoint() const { return mSpotlightPoint; }

    void drawRect(cg::Context& context, ui::Rect const& rect) override;
    void fadeOutWithDuration(float seconds);

private:
    ui::Point mSpotlightPoint;
};
