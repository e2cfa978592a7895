#pragma once
// The Mine's rules around the board: its texts, the mid-game level-up (when the character's
// experience is full and the board is at rest the game stops, the rising board speeds up and
// the level-up dialog is shown, or once the pop-up that sends the player to the Store), the
// paused page and the game-over screen, each around a fresh snapshot of the game.
//
// The policy owns the game's character actor: the score policy reads the character record it
// carries, and the policy outlives the score policy's use of it (the snapshots of the paused
// and game-over screens hold the policy). Nothing of the policy is saved.
//
// tick, pauseTheGame and the game-over hook run on the game thread; the dialog observer hook
// runs on the main thread while the game is paused.

#include "Common/onPointer.h"
#include "Game/BlockGame/Policies/IBlockRefreshPolicy.h"
#include "Game/BlockGame/Policies/ITurnPolicy.h"
#include "Game/Character/CharacterTraits.h"
#include "Host/Foundation/Object.h"
#include "Platform/Controls/IUIDialogBoxObserver.h"

#include <atomic>
#include <memory>
#include <mutex>

class SpecialGameStateForMarathonMenu;
class UIOverlayController;

namespace ui {
class ViewController;
}

class MarathonTurnPolicy : public ITurnPolicy, public IUIDialogBoxObserver
{
public:
    MarathonTurnPolicy(IScorePolicy* scorePolicy, std::unique_ptr<CharacterTraits> actor);
    ~MarathonTurnPolicy() override;

    void getIntroductoryText(std::vector<std::string>& texts) const override;
    std::string getGameOverText(GameOverState state) const override;
    void setBlockRefreshPolicy(onPointer<IBlockRefreshPolicy> policy) override;
    void tick(float dt, onPointer<BlockGameData> data) override;
    void pauseTheGame(onPointer<BlockGameData> data) override;
    void serialize(ISerializer* serializer, onPointer<BlockGameData> data) override;
    void nviOnGameOver(onPointer<BlockGameData> data, GameOverState state) override;
    ns::Ref<ui::ViewController> getSummaryController(onPointer<BlockGameData> data) override;

    void onExitAnimationsComplete(UIOverlayController* overlay, int dismissState) override;

    // A snapshot of the game as it is now.
    std::unique_ptr<SpecialGameStateForMarathonMenu> makeSnapshot(onPointer<BlockGameData> const& data);

    CharacterTraits* getCharacterTraits() const { return mCharacterTraits.get(); }
    IBlockRefreshPolicy* getRefreshPolicy() const { return mRefreshPolicy; }
    bool hasShownNoChallengesDialog() const { return mHasShownNoChallengesDialog; }
    UIOverlayController* getLevelUpDialog() const { return mLevelUpDialog.get(); }
    unsigned int getGameOverHooksRun() const { return mGameOverHooksRun; }

    // Shows an overlay over the game (hidden or paused); tests replace it to see what the
    // policy asks for without a window. Called on the main thread.
    using OverlayPresenter = void (*)(UIOverlayController* overlay, bool hideGame);
    static void setOverlayPresenter(OverlayPresenter presenter);

private:
    void showLevelUpDialog();
    void showNoChallengesDialog();

    // Not owned: the model owns the refresh policy, which holds this policy counted (a counted
    // pointer back would keep both alive for ever). Used only while the model ticks.
    IBlockRefreshPolicy* mRefreshPolicy = nullptr;
    std::unique_ptr<CharacterTraits> mCharacterTraits;
    ns::Ref<UIOverlayController> mLevelUpDialog;
    ns::Ref<UIOverlayController> mPurchaseChallengeDialog;
    ns::Ref<UIOverlayController> mNoChallengesDialog;
    bool mHasShownNoChallengesDialog = false;
    // A dialog is on its way to the screen (posted to the main thread): no second one.
    std::atomic<bool> mDialogPending{false};
    // The level-up dialog has gone: the next tick restarts the experience bar from 0.
    std::atomic<bool> mResetExperienceBar{false};
    unsigned int mGameOverHooksRun = 0;
    std::recursive_mutex mDialogLock;
};
