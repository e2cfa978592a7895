/*
 * Builds a page of three stacked buttons that lead to the active ghost's profile, the earlier
 * ghosts and the duel history. loadView creates the buttons and then asks the ghost repository for
 * the active ghost. The answer arrives in onActiveGhostLoaded, which stores the reference in
 * mActiveGhost and enables the first button, so that button's handler can use the member directly.
 * The other two buttons depend on hasLocalAccount, read once while the page loads. The press
 * handlers push the next page and do nothing when the page has no navigation controller.
 */
#include "Game/InGameMenu/Arena/MyRecords/MyRecordsView.h"

#include "Common/onOCDelegate.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/InGameMenu/Arena/DuelResults/DuelHistoryView.h"
#include "Game/InGameMenu/Arena/MyRecords/GhostHistoryView.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/CustomUI/UILayoutHelper.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Screen.h"
#include "Kernel/Resource/onOCResourcePtr.h"

namespace {

// True only when the repository exists, reports an account and also hands one out. The last test
// matters because onDuelHistoryPressed goes through getLocalAccount() without checking it again.
bool hasLocalAccount()
{
    AccountRepository* accounts = AccountRepository::Instance();
    return accounts && accounts->doesLocalAccountExist() && accounts->getLocalAccount();
}

} // namespace

MyRecordsView::MyRecordsView() : VYUIViewController("My Records", "Records") {}

void MyRecordsView::loadView()
{
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    float const bw = float(skin->standardButtonWidth());
    float const bh = float(skin->standardButtonHeight());
    UILayoutHelper layout(72, 10, 320);
    ui::Rect const first = layout.nextRectCentered(0, bw, bh, true);
    ui::Rect const second = layout.nextRectCentered(20, bw, bh, true);
    ui::Rect const third = layout.nextRectCentered(20, bw, bh, true);

    mActiveGhostButton =
        skin->skinnedButton(first, "Active Ghost", this, [this](ui::Control* sender) { onActiveGhostPressed(sender); });
    // Stays disabled until onActiveGhostLoaded has a ghost to open; no other code in this class
    // enables it.
    mActiveGhostButton->setEnabled(false);
    ns::Ref<ui::Button> history = skin->skinnedButton(second, "Summoned Ghosts", this,
                                                      [this](ui::Control* sender) { onGhostHistoryPressed(sender); });
    ns::Ref<ui::Button> duels =
        skin->skinnedButton(third, "Duel History", this, [this](ui::Control* sender) { onDuelHistoryPressed(sender); });
    bool const account = hasLocalAccount();
    history->setEnabled(account);
    // Without an account there is no character whose duels could be listed.
    duels->setEnabled(account);
    view->addSubview(mActiveGhostButton.get());
    view->addSubview(history.get());
    view->addSubview(duels.get());
    // Plain pointers that own nothing: the local references end with this method, so the two
    // buttons live on only as subviews of the page's view.
    mGhostHistoryButton = history.get();
    mDuelHistoryButton = duels.get();
    setView(view.get());

    // Requested last, so that even an immediate answer finds the button in place. Without a
    // repository nothing is requested and the button stays disabled.
    onOCDelegate failed(this, &MyRecordsView::onActiveGhostLoadFailed);
    if (ArenaGhostRepository* ghosts = ArenaGhostRepository::Instance())
        ghosts->loadActiveGhostSummaryForLocalCharacter(onOCDelegate(this, &MyRecordsView::onActiveGhostLoaded),
                                                        failed);
}

void MyRecordsView::onActiveGhostLoaded(ns::Object* result)
{
    // A success without a ghost means the character has none: the button stays disabled.
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    if (!box)
        return;
    onResourcePtr<ArenaGhost> ghost = box->getAs<ArenaGhost>();
    // Either a ghost in the memory cache or a valid id is enough. A ghost known only by its id
    // therefore still enables the button; the reference is refused only when both are missing.
    if (!ghost.getOrLoadFromInMemoryCache() && !ghost.getCurrentId().isValid())
        return;
    mActiveGhost = ghost;
    if (mActiveGhostButton)
        mActiveGhostButton->setEnabled(true);
}

// Deliberately empty: the button has been disabled since loadView, so a failed download leaves it
// that way and shows no message.
void MyRecordsView::onActiveGhostLoadFailed(ns::Object*) {}

void MyRecordsView::onActiveGhostPressed(ui::Control*)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(CommunityPageLinks::ghostProfile(mActiveGhost).get(), true);
}

void MyRecordsView::onGhostHistoryPressed(ui::Control*)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(ns::make<GhostHistoryView>("Summoned Ghosts", "History").get(), true);
}

void MyRecordsView::onDuelHistoryPressed(ui::Control*)
{
    VYUINavigationController* navigation = getNavigationController();
    // The account is tested again at the press because the button's state dates from loadView, and
    // the next statement dereferences both the repository and the account.
    if (!navigation || !hasLocalAccount())
        return;
    onResourcePtr<CharacterSummary> own = AccountRepository::Instance()->getLocalAccount()->getCharacterSummary();
    // The ghost reference is left empty, so the player's own character summary is all that tells
    // the new page whose duels to list.
    navigation->pushViewController(ns::make<DuelHistoryView>(onResourcePtr<ArenaGhost>(), own).get(), true);
}
