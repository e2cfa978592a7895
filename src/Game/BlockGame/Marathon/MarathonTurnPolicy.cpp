/*
 * Steers the Mine's level-ups, pauses and game over by watching the character's progress and
 * putting dialogs or pages in front of the board. tick checks the progress and, once the grid
 * rests, opens either the level-up dialog or a pop-up pointing to the Store. When a dialog has
 * left the screen, onExitAnimationsComplete decides what follows. It hands work back to the game
 * thread through the atomic mResetExperienceBar, while mDialogLock guards the dialog references
 * that both threads use. The paused page and the game-over screen are both made from makeSnapshot.
 */
#include "Game/BlockGame/Marathon/MarathonTurnPolicy.h"

#include "Game/Accounts/LocalAccountSave.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Marathon/SpecialGameStateForMarathonMenu.h"
#include "Game/BlockGame/Policies/IBlockRefreshPolicy.h"
#include "Game/BlockGame/Policies/IScorePolicy.h"
#include "Game/Character/CharacterTraits.h"
#include "Game/InGameMenu/LevelUp/LevelUpMenu.h"
#include "Game/InGameMenu/MarathonGame/MarathonGameOverView.h"
#include "Game/InGameMenu/MarathonGame/MarathonPausedView.h"
#include "Game/MapState/MapZones.h"
#include "Platform/Controls/DialogTypes/DialogTypeSimplePopUp.h"
#include "Platform/FrontController.h"

namespace {

constexpr char const* kNoChallengesText = "You must complete some of your available challenges before you can get "
                                          "more. Purchase challenges at the Store.";
constexpr char const* kPurchaseChallengeText = "Level up your character by purchasing the challenge in the Store and "
                                               "then completing the instructions in the challenge.";

} // namespace

MarathonTurnPolicy::MarathonTurnPolicy(IScorePolicy* scorePolicy, std::unique_ptr<CharacterTraits> actor)
    : ITurnPolicy(scorePolicy), mCharacterTraits(std::move(actor))
{}

MarathonTurnPolicy::~MarathonTurnPolicy()
{
    // A dialog that outlives the policy reports its departure to nobody.
    for (ns::Ref<UIOverlayController>* dialog : {&mLevelUpDialog, &mPurchaseChallengeDialog, &mNoChallengesDialog})
        if (*dialog)
            (*dialog)->setDialogObserver(nullptr);
}

void MarathonTurnPolicy::getIntroductoryText(std::vector<std::string>& texts) const { texts.push_back("Begin Mining"); }

std::string MarathonTurnPolicy::getGameOverText(GameOverState state) const
{
    // A silent end gives an empty string; every other end state shares the one text.
    return state == kGameEndedSilently ? std::string() : std::string("Game Over");
}

void MarathonTurnPolicy::setBlockRefreshPolicy(onPointer<IBlockRefreshPolicy> policy) { mRefreshPolicy = policy.get(); }

void MarathonTurnPolicy::tick(float, onPointer<BlockGameData> data)
{
    // The character is fetched afresh on each tick. Without it or the board data the tick does
    // nothing, and a pending bar reset stays pending.
    onPointer<CharacterDescriptor> character =
        mCharacterTraits ? mCharacterTraits->getCharacterDescriptor() : onPointer<CharacterDescriptor>();
    if (!character || !data)
        return;
    // exchange reads and clears the flag in one step, so a reset asked for by the main thread is
    // carried out once. The change is reported as running from 0 to the present progress.
    if (mResetExperienceBar.exchange(false))
        data->notifyDataChanged("experience", 0.0f, character->getNextUnlockablePercentageComplete());
    // Progress is a fraction, so 0.99 still waits and 1.0 goes on to the checks below.
    if (character->getNextUnlockablePercentageComplete() < 1.0f)
        return;
    // Only at rest: nothing falls or pops and the chain is over.
    if (!data->isGridSettled() || static_cast<unsigned int>(data->getClearedChainLength()) != 0)
        return;
    if (character->canUpgradeAtLeastOneUnlockable()) {
        // Rearms the Store pop-up, so it can appear again the next time the bar is full and
        // nothing can be upgraded.
        mHasShownNoChallengesDialog = false;
        if (mRefreshPolicy)
            mRefreshPolicy->onLevelUp(character->numericLevelBasedOnUnlockableGroupLevels());
        showLevelUpDialog();
    } else if (!mHasShownNoChallengesDialog) {
        // The bar stays full while no challenge is available, so without this flag every settled
        // tick would raise the pop-up again.
        mHasShownNoChallengesDialog = true;
        showNoChallengesDialog();
    }
}

void MarathonTurnPolicy::showLevelUpDialog()
{
    // The main thread reads and clears these references in onExitAnimationsComplete, so they are
    // replaced only under the lock.
    std::lock_guard<std::recursive_mutex> guard(mDialogLock);
    mLevelUpDialog = LevelUpMenu::levelUpDialogBoxWithCharacter(mCharacterTraits->getCharacterDescriptor(), this);
    // The account is saved before the dialog is put on the screen.
    LocalAccountSave::save();
    FrontController::hideGameAndOverlay(mLevelUpDialog.get());
}

void MarathonTurnPolicy::showNoChallengesDialog()
{
    std::lock_guard<std::recursive_mutex> guard(mDialogLock);
    mNoChallengesDialog =
        DialogTypeSimplePopUp::uiDialogBoxWithText(kNoChallengesText, "Go To Store", std::string("Keep Mining"), "");
    // This pop-up is made without an observer, unlike the level-up dialog, which is given the
    // policy when it is created. Without this line the choice to go to the Store would never reach
    // onExitAnimationsComplete.
    mNoChallengesDialog->setDialogObserver(this);
    FrontController::hideGameAndOverlay(mNoChallengesDialog.get());
}

void MarathonTurnPolicy::onExitAnimationsComplete(UIOverlayController* overlay, int dismissState)
{
    std::lock_guard<std::recursive_mutex> guard(mDialogLock);
    // The null test matters: with no level-up dialog open, a null overlay would otherwise equal
    // the null reference.
    if (overlay && overlay == mLevelUpDialog.get()) {
        // Dropped at once, so a later dialog that happens to get the same address is not taken for
        // the level-up dialog.
        mLevelUpDialog = nullptr;
        // Only a request: this runs on the main thread, and the board data is notified from the
        // game thread by the next tick.
        mResetExperienceBar = true;
        mPurchaseChallengeDialog = DialogTypeSimplePopUp::uiDialogBoxWithText(kPurchaseChallengeText, "Go To Store",
                                                                              std::string("Keep Mining"), "");
        mPurchaseChallengeDialog->setDialogObserver(this);
        FrontController::pauseGameAndOverlay(mPurchaseChallengeDialog.get());
    } else if (dismissState == 1) {
        // Reached when one of the Store pop-ups closes. State 1 leaves for the Store; with any
        // other state nothing more is done here.
        FrontController::goToMapZone(MapZones::TownZone, "Store");
    }
}

void MarathonTurnPolicy::pauseTheGame(onPointer<BlockGameData> data)
{
    // The local reference keeps the page alive while its raw pointer is handed to the front
    // controller.
    ns::Ref<ui::ViewController> page = getSummaryController(std::move(data));
    FrontController::pauseGameAndDisplayMainMenuWithController(page.get());
}

std::unique_ptr<SpecialGameStateForMarathonMenu> MarathonTurnPolicy::makeSnapshot(onPointer<BlockGameData> const& data)
{
    auto snapshot = std::make_unique<SpecialGameStateForMarathonMenu>();
    if (IScorePolicy* score = getScorePolicy()) {
        float const value = score->getCurrentScore();
        // Drops the fraction, so 12.9 becomes 12. A negative score or NaN fails the comparison and
        // gives 0, which also avoids converting a negative float to unsigned, undefined in C++.
        snapshot->mScore = value > 0.0f ? static_cast<unsigned int>(value) : 0u;
        snapshot->mCollectedResources = score->getCollectedResources();
    }
    // Without board data the block set stays empty, and the score and resources are still filled
    // in.
    if (data)
        snapshot->mBlockSet = data->getBlockSet();
    snapshot->mMarathonTurnPolicy = onPointer<MarathonTurnPolicy>(this);
    snapshot->mBlockGameData = data;
    return snapshot;
}

ns::Ref<ui::ViewController> MarathonTurnPolicy::getSummaryController(onPointer<BlockGameData> data)
{
    std::unique_ptr<SpecialGameStateForMarathonMenu> snapshot = makeSnapshot(data);
    return ns::make<MarathonPausedView>(snapshot);
}

void MarathonTurnPolicy::serialize(ISerializer* serializer, onPointer<BlockGameData>)
{
    // The policy keeps nothing; a game saved mid-way keeps the experience earned so far.
    if (serializer && !serializer->isReading())
        LocalAccountSave::save();
}

void MarathonTurnPolicy::nviOnGameOver(onPointer<BlockGameData> data, GameOverState state)
{
    // The shared game-over path around this hook credits the game once; the quit path is not
    // run again here. A lost game is counted as failed, its only saved trace in the Mine's record.
    ++mGameOverHooksRun;
    // Only a lost game raises the count; other end states go straight on to the screen.
    if (state == kGameLost && data)
        ++data->getStatisticsRecord().mNumGamesFailed;
    // Score and resources are copied at this moment, while the policy and data pointers in the
    // snapshot stay live.
    std::unique_ptr<SpecialGameStateForMarathonMenu> snapshot = makeSnapshot(data);
    ns::Ref<MarathonGameOverView> screen = ns::make<MarathonGameOverView>(snapshot);
    FrontController::stopGameAndDisplayModalController(screen.get());
}
