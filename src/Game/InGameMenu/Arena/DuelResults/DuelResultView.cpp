/*
 * Loads a duel result, then its ghost, then its challenger, each step started by the previous
 * one's callback, and builds the two columns only after the third answer. Any failed step ends in
 * the base class's failure display. The loaded handle in mDuelResult is the state shared by the
 * steps and by the tap handlers, which fetch the duel from the memory cache again instead of
 * keeping a raw pointer to it. Taps push a profile page on the navigation controller, and do
 * nothing when there is none or when the record needed is no longer in the cache.
 */
#include "Game/InGameMenu/Arena/DuelResults/DuelResultView.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/InGameMenu/Arena/GhostProfile/GhostDetailView.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/CustomUI/UILayoutHelper.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Kernel/Resource/onOCResourcePtr.h"

namespace {

// The handle is the local player's own summary (only with a local account). The local summary is
// built afresh for every request, so two loaded handles of it hold different objects: the
// account compares ids.
bool isLocalPlayer(onResourcePtr<CharacterSummary> handle)
{
    // Each condition guards the next: the account is asked for only when a repository exists and
    // reports a local account, and is used only when it is not null.
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts || !accounts->doesLocalAccountExist() || !accounts->getLocalAccount())
        return false;
    return accounts->getLocalAccount()->isLocalCharacter(handle);
}

} // namespace

DuelResultView::DuelResultView(ui::Rect const& frame, onResourcePtr<ArenaDuelResult> duelResult,
                               std::string const& loadFailedText, VYUINavigationController* navigationController)
    : UIResourceBoundLiteView(frame, loadFailedText), mNavController(navigationController)
{
    // Loading starts in the constructor body, after the members have their initial values, so a
    // callback that answers at once finds the navigation controller set.
    setDuelResult(std::move(duelResult));
}

void DuelResultView::setDuelResult(onResourcePtr<ArenaDuelResult> duelResult)
{
    onLoadingResources();
    onOCDelegate failed(this, &DuelResultView::onLoadFailed);
    // A missing repository is reported through the same delegate as a failed load, so both end in
    // onLoadFailed.
    if (ArenaDuelResultRepository* duels = ArenaDuelResultRepository::Instance())
        duels->loadDuelResult(duelResult, onOCDelegate(this, &DuelResultView::onDuelResultLoaded), failed);
    else
        failed.invoke(nullptr);
}

void DuelResultView::onLoadFailed(ns::Object*) { onFailedToLoadResource(); }

void DuelResultView::onDuelResultLoaded(ns::Object* result)
{
    // The reply carries the handle in a box. A reply of another type leaves mDuelResult empty
    // instead of keeping the handle of an earlier duel.
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    mDuelResult = box ? box->getAs<ArenaDuelResult>() : onResourcePtr<ArenaDuelResult>();
    ArenaDuelResult* duel = mDuelResult.getOrLoadFromInMemoryCache();
    ArenaGhostRepository* ghosts = ArenaGhostRepository::Instance();
    if (!duel || !ghosts) {
        onFailedToLoadResource();
        return;
    }
    // The ghost's handle is known only from the loaded duel, which is why this request cannot
    // start together with the first one.
    ghosts->loadGhostSummary(duel->getDueledGhost(), onOCDelegate(this, &DuelResultView::onGhostLoaded),
                             onOCDelegate(this, &DuelResultView::onLoadFailed));
}

void DuelResultView::onGhostLoaded(ns::Object*)
{
    // The reply itself is not used: the duel already holds the ghost's handle, and this step only
    // has to wait until the ghost is loaded. The duel is fetched and checked again because time
    // may have passed since the last step.
    ArenaDuelResult* duel = mDuelResult.getOrLoadFromInMemoryCache();
    CharacterSummaryRepository* characters = CharacterSummaryRepository::Instance();
    if (!duel || !characters) {
        onFailedToLoadResource();
        return;
    }
    characters->loadCharacterSummary(duel->getChallenger(), onOCDelegate(this, &DuelResultView::onChallengerLoaded),
                                     onOCDelegate(this, &DuelResultView::onLoadFailed));
}

void DuelResultView::populateViewColumn(UILiteView* column, float columnWidth, bool victory, bool challenger,
                                        std::string const& name, int score)
{
    UILayoutHelper layout(0, 0, columnWidth);
    ui::Rect rects[4];
    rects[0] = layout.nextRectCentered(0, columnWidth, 15, true);
    for (int i = 1; i < 4; ++i)
        rects[i] = layout.nextRect(0, 5, columnWidth, 15, true);
    // The texts pair with the rectangles by index. A winning ghost owned by the player with a
    // score of 1200 gives "Winner", "You", "Ghost" and "Score: 1200"; only the first line gets the
    // header style.
    std::string const texts[4] = {victory ? "Winner" : "Loser", name, challenger ? "Challenger" : "Ghost",
                                  "Score: " + std::to_string(score)};
    for (int i = 0; i < 4; ++i) {
        auto line = ns::make<UILiteLabel>(rects[i], texts[i]);
        if (i == 0)
            UISkin::formatLiteLabelAsTableHeader(line.get());
        else
            UISkin::formatLiteLabelAsStandard(line.get());
        column->addChild(line.get());
    }
}

void DuelResultView::onChallengerLoaded(ns::Object*)
{
    ArenaDuelResult* duel = mDuelResult.getOrLoadFromInMemoryCache();
    if (!duel) {
        onAllResourcesLoaded();
        return;
    }
    // Holds the row until the method ends, in case a call below leads its owner to release it.
    ns::Ref<DuelResultView> keep(this);
    ArenaGhost* ghost = duel->getDueledGhost().getOrLoadFromInMemoryCache();
    CharacterSummary* challenger = duel->getChallenger().getOrLoadFromInMemoryCache();
    mPlayerIsChallenger = isLocalPlayer(duel->getChallenger());
    // Tested apart from mPlayerIsChallenger, so both can be true when the player duels a ghost of
    // their own; both columns then read "You".
    bool const playerOwnsGhost = ghost && isLocalPlayer(ghost->getOwningCharacter());

    float const w = frame().width();
    // Each column is 0.3 of the width, centred on the quarter and three-quarter marks. For a
    // 320-point row the columns are 96 wide and span 32 to 128 and 192 to 288, while "vs" spans
    // 135 to 185, clear of both.
    float const cw = 0.3f * w;
    ui::Rect const left(w * 0.25f - cw * 0.5f, 0, cw, getViewHeight());
    ui::Rect const right(w * 0.75f - cw * 0.5f, 0, cw, getViewHeight());
    auto versus = ns::make<UILiteLabel>(ui::Rect(w * 0.5f - 25, getViewHeight() * 0.5f - 10, 50, 20), "vs");
    UISkin::formatLiteLabelAsStandard(versus.get());
    versus->setTextAlignment(1);
    // The two conditions mirror each other so the columns never share a side. When the player is
    // not the challenger, the ghost stands left, whether or not the player owns it.
    auto ghostColumn = ns::make<UILiteView>(mPlayerIsChallenger ? right : left);
    auto challengerColumn = ns::make<UILiteView>(mPlayerIsChallenger ? left : right);
    // One flag feeds both columns, once negated, so exactly one of them reads "Winner".
    bool const challengerWon = duel->didChallengerWin();
    // A side whose record left the memory cache shows the name the duel result carries.
    std::string const ghostName =
        playerOwnsGhost ? "You" : (ghost ? ghost->getCharacterName() : duel->getDueledGhostName()).str();
    std::string const challengerName =
        mPlayerIsChallenger ? "You" : (challenger ? challenger->getName() : duel->getChallengerName().str());
    populateViewColumn(ghostColumn.get(), cw, !challengerWon, false, ghostName,
                       static_cast<int>(duel->getFinalGhostScore()));
    populateViewColumn(challengerColumn.get(), cw, challengerWon, true, challengerName,
                       static_cast<int>(duel->getFinalChallengerScore()));
    ghostColumn->setTouchedCallbackTarget(this, &DuelResultView::onGhostSelected);
    challengerColumn->setTouchedCallbackTarget(this, &DuelResultView::onChallengerSelected);
    addChild(versus.get());
    addChild(ghostColumn.get());
    addChild(challengerColumn.get());
    // These are plain pointers for the accessors; the local references end with this method, so
    // the views live on through the row they were added to.
    mVersus = versus.get();
    mGhostColumn = ghostColumn.get();
    mChallengerColumn = challengerColumn.get();
    onAllResourcesLoaded();
}

void DuelResultView::onGhostSelected(UILiteView*)
{
    ArenaDuelResult* duel = mDuelResult.getOrLoadFromInMemoryCache();
    if (!mNavController || !duel || !duel->getDueledGhost().getOrLoadFromInMemoryCache())
        return;
    onResourcePtr<ArenaGhost> ghost = duel->getDueledGhost();
    // When the page on top already shows this ghost, a tap does nothing, which keeps copies of the
    // same profile from piling up. Two handles count as the same ghost if they are equal or if
    // their current ids match.
    if (auto* top = dynamic_cast<GhostDetailView*>(mNavController->topViewController())) {
        onResourcePtr<ArenaGhost> shown = top->getGhost();
        if (shown == ghost || shown.getCurrentId() == ghost.getCurrentId())
            return;
    }
    mNavController->pushViewController(CommunityPageLinks::ghostProfile(ghost).get(), true);
}

void DuelResultView::onChallengerSelected(UILiteView*)
{
    ArenaDuelResult* duel = mDuelResult.getOrLoadFromInMemoryCache();
    if (!mNavController || !duel || !duel->getChallenger().getOrLoadFromInMemoryCache())
        return;
    mNavController->pushViewController(CommunityPageLinks::profileOf(duel->getChallenger(), true, "Results").get(),
                                       true);
}
