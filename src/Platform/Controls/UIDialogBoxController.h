#pragma once
// An overlay that shows its contents over a dark backdrop with a pulsing light spot; the
// orientation check runs for every dialog box (a non-orientable one stays upright).

#include "Platform/Controls/UIOverlayController.h"
#include "Platform/Controls/UISpotlightBackground.h"

class UIDialogBoxController : public UIOverlayController
{
public:
    UIDialogBoxController(UIDialogContents* child, ui::Point spotlightPoint, float fadeOutDuration,
                          bool hasBorder = true, bool orientable = true);

    static int getInnerContentWidth() { return 260; }
    static ui::Size getInnerMargin() { return {20, 20}; }

    UISpotlightBackground* spotlight() const { return mSpotlightFill.get(); }
    float fadeOutDuration() const { return mFadeOutDuration; }
    bool hasBorder() const { return mHasBorder; }

    void loadView() override;
    void executeLeaveBehaviors() override;

private:
    ns::Ref<UISpotlightBackground> mSpotlightFill;
    float mFadeOutDuration;
    ui::Point mSpotlightPoint;
    bool mHasBorder;
};
