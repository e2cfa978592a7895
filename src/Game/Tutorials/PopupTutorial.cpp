#include "Game/Tutorials/PopupTutorial.h"

#include "Game/Tutorials/TutorialRepository.h"
#include "Host/Foundation/RunLoop.h"
#include "Platform/Controls/DialogTypes/DialogTypeAnchorPopUp.h"
#include "Platform/FrontController.h"

PopupTutorial::PopupTutorial(std::string text, std::string buttonText, unsigned int anchorCapacity)
    : mText(std::move(text)), mButtonText(std::move(buttonText))
{
    mAnchorPoints.reserve(anchorCapacity);
}

PopupTutorial::~PopupTutorial()
{
    // A leave animation still running must not call a tutorial that has gone. The flow drops a
    // shown tutorial on the game thread only after its overlay has called back; what is left at
    // tear-down goes on the main thread, which owns the overlay.
    if (!mOverlay)
        return;
    if (ns::isMainThread()) {
        mOverlay->setDialogObserver(nullptr);
    } else {
        ns::Ref<UIOverlayController> overlay = mOverlay;
        ns::performOnMainThread([overlay] { overlay->setDialogObserver(nullptr); }, false);
    }
}

void PopupTutorial::addAnchorPoint(float x, float y, OverlayAnchorPoint::OverlayArrowDirection direction)
{
    mAnchorPoints.push_back(OverlayAnchorPoint{x, y, direction});
}

void PopupTutorial::execute(Game*)
{
    // The game stops before its next pass; the overlay is made and shown on the main thread,
    // which owns every view. The posted call keeps the tutorial alive until it has run.
    FrontController::_tryPauseGameNow();
    onPointer<PopupTutorial> self(this);
    ns::performOnMainThread([self] { self->show(); }, false);
}

void PopupTutorial::show()
{
    ns::Ref<UIOverlayController> overlay = DialogTypeAnchorPopUp::uiPopupFadeInWithText(mText, mAnchorPoints);
    if (mOverlay)
        mOverlay->setDialogObserver(nullptr);
    mOverlay = overlay;
    mOverlay->setDialogObserver(this);
    FrontController::pauseGameAndOverlay(mOverlay.get());
}

void PopupTutorial::onExitAnimationsComplete(UIOverlayController*, int dismissState)
{
    setCompletionStatus(dismissState != 0 ? Dismissed : WentAway);
    // The flow may rest on a still screen: it has news to act on.
    if (TutorialRepository* repository = TutorialRepository::Instance())
        if (TutorialMomento* momento = repository->momento())
            momento->wakeFlowThread();
}
