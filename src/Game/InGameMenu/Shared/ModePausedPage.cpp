/*
 * Asks before a paused game is left: the leave button raises a sheet that reports back to this
 * page, and only its button 0 ends the game and opens the map.
 */
#include "Game/InGameMenu/Shared/ModePausedPage.h"

#include "Game/MapState/MapZones.h"
#include "Platform/FrontController.h"

#include <vector>

ModePausedPage::ModePausedPage(std::string cancelText, std::string leaveText)
    : MainMenuPageController(kTitle, kTitle), mCancelText(std::move(cancelText)), mLeaveText(std::move(leaveText))
{}

ModePausedPage::~ModePausedPage()
{
    if (mQuitSheet)
        mQuitSheet->setDelegate(nullptr);
}

void ModePausedPage::onQuit(ui::Control*)
{
    // An earlier sheet loses its delegate before it is replaced, so a late answer from it cannot
    // reach this page.
    if (mQuitSheet)
        mQuitSheet->setDelegate(nullptr);
    mQuitSheet = ns::make<ui::ActionSheet>(kQuitSheetTitle, this, mCancelText, mLeaveText, std::vector<std::string>{});
    mQuitSheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
    mQuitSheet->showInView(view());
}

void ModePausedPage::actionSheet(ui::ActionSheet& sheet, int buttonIndex)
{
    if (&sheet != mQuitSheet.get()) {
        MainMenuPageController::actionSheet(sheet, buttonIndex);
        return;
    }
    if (buttonIndex != 0)
        return;
    // Keeps the page alive until this method returns, even if leaving the game drops the other
    // references to it.
    ns::Ref<ModePausedPage> keep(this);
    onLeaveConfirmed();
    FrontController::returnToZone(MapZones::TownZone);
}
