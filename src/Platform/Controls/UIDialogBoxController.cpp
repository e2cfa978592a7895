/*
 * Lays a spotlight backdrop under the overlay's contents when the view loads, and fades it out
 * alongside the base controller's leave behaviours.
 */
#include "Platform/Controls/UIDialogBoxController.h"

UIDialogBoxController::UIDialogBoxController(UIDialogContents* child, ui::Point spotlightPoint, float fadeOutDuration,
                                             bool hasBorder, bool orientable)
    : UIOverlayController(child, orientable), mFadeOutDuration(fadeOutDuration), mSpotlightPoint(spotlightPoint),
      mHasBorder(hasBorder)
{}

void UIDialogBoxController::loadView()
{
    ns::Ref<ui::View> root = makeOverlayView();
    mSpotlightFill = ns::make<UISpotlightBackground>(root->frame(), mSpotlightPoint);
    // Index 0 puts the backdrop beneath the contents that makeOverlayView has already added.
    root->insertSubview(mSpotlightFill.get(), 0);
    setView(root.get());
    startOrientationTimer();
    _reorientDialog();
}

void UIDialogBoxController::executeLeaveBehaviors()
{
    ns::Ref<UIDialogBoxController> keep(this);
    // Null when the dialog is dismissed before its view was loaded.
    if (mSpotlightFill)
        mSpotlightFill->fadeOutWithDuration(mFadeOutDuration);
    UIOverlayController::executeLeaveBehaviors();
}
