#pragma once
// The tutorial pop-up: a balloon over the whole screen pointing at screen points, dismissed
// by a tap anywhere once the player has looked at it for a second.

#include "Host/Foundation/Timer.h"
#include "Platform/Controls/DialogTypes/AnchorOverlay.h"
#include "Platform/Controls/UIDialogContents.h"
#include "Platform/Controls/UIOverlayController.h"

#include <string>
#include <vector>

class SoundEffect;
namespace ui {
class Button;
class Control;
} // namespace ui

class DialogTypeAnchorPopUp : public UIDialogContents
{
public:
    DialogTypeAnchorPopUp(std::string text, std::vector<OverlayAnchorPoint> anchorPoints);
    ~DialogTypeAnchorPopUp() override;

    // An overlay (not orientable) around new contents with the fade set of 0.25 s.
    static ns::Ref<UIOverlayController> uiPopupFadeInWithText(std::string const& text,
                                                              std::vector<OverlayAnchorPoint> const& anchorPoints);

    static constexpr double kDismissDelay = 1.0;

    void loadView() override;
    void onDismissEnabled();
    void onDismissView(ui::Control* sender);

    std::string const& text() const { return mText; }
    AnchorOverlay* anchorOverlay() const { return mAnchorOverlay.get(); }
    ui::Button* dismissButton() const { return mDismissButton.get(); }

private:
    std::string mText;
    std::vector<OverlayAnchorPoint> mAnchorPoints;
    ns::Ref<SoundEffect> mPopUpEffect;
    ns::Ref<AnchorOverlay> mAnchorOverlay;
    ns::Ref<ui::Button> mDismissButton;
    ns::Ref<ns::Timer> mDismissTimer;
};
