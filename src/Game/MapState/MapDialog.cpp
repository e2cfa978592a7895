// STAND-IN: replaced by the world map.
#include "Game/MapState/MapDialog.h"

#include "Host/Foundation/RunLoop.h"
#include "Platform/Controls/DialogTypes/DialogTypeSimplePopUp.h"
#include "Platform/FrontController.h"

void showMapDialog()
{
    // The game stops before its next pass; the dialog itself is built on the main thread.
    FrontController::_tryPauseGameNow();
    ns::performOnMainThread(
        [] {
            ns::Ref<UIDialogBoxController> dialog =
                DialogTypeSimplePopUp::uiDialogBoxWithText("A message from the map.", "OK", "");
            FrontController::pauseGameAndOverlay(dialog.get());
        },
        false);
}
