#pragma once
// The Tower's rules: the magicbook's number of moves, each swap and each change of gravity
// costing one; the game is completed as soon as every cell is empty, and failed once the board
// has settled with no move left. At the end a completed magicbook is marked solved and teaches
// its skill, the end music plays and the success or failure screen is shown. Pausing shows the
// Tower's paused page. Game thread, except the screens' reads of the moves and the magicbook.

#include "Game/BlockGame/Alchemy/SpecialGameStateForAlchemyMenu.h"
#include "Game/BlockGame/Policies/ITurnPolicy.h"
#include "Game/Character/CharacterTraits.h"
#include "Game/IInventoryItemAttemptable.h"

#include <atomic>
#include <memory>

class AlchemyGameTurnPolicy : public ITurnPolicy
{
public:
    static constexpr char const* kIntroductoryText = "Begin Magicbook";
    static constexpr char const* kCompletedText = "Completed!";
    static constexpr char const* kFailedText = "Failed";
    static constexpr char const* kSuccessMusic = "KX Alchemy Succes Final";
    static constexpr char const* kFailureMusic = "KX Alchemy Failure Final";

    // The policy owns the actor (the game's in-game character), which nothing else reads.
    AlchemyGameTurnPolicy(IScorePolicy* scorePolicy, std::unique_ptr<CharacterTraits> actor, int numTurns,
                          onPointer<MagicbookWithHistory const> history);
    ~AlchemyGameTurnPolicy() override;

    int getTurnsLeft() const { return mTurnsLeft.load(); }
    int getTotalTurns() const { return mTotalTurns; }
    UIDeviceOrientation getLastOrientation() const { return mLastOrientation; }
    onPointer<MagicbookWithHistory const> getMagicbookInformation() const { return mMagicbookHistory; }
    CharacterTraits const* getCharacterTraits() const { return mCharacterTraits.get(); }

    // A new snapshot of this game (for the paused page and the game-over screens).
    std::unique_ptr<SpecialGameStateForAlchemyMenu> makeMenuState(BlockGameData const& data);

    void getIntroductoryText(std::vector<std::string>& texts) const override;
    std::string getGameOverText(GameOverState state) const override;
    ns::Ref<ui::ViewController> getSummaryController(onPointer<BlockGameData> data) override;
    void notifyOfOrientation(UIDeviceOrientation orientation) override;
    void pauseTheGame(onPointer<BlockGameData> data) override;
    void serialize(ISerializer* serializer, onPointer<BlockGameData> data) override;
    GameOverState isSpecialGameOver(onPointer<BlockGameData> data) override;
    bool allowRefreshOfBlocks() override { return false; }
    void blockWasSwapped() override { --mTurnsLeft; }
    bool allowInput() const override { return mTurnsLeft.load() > 0; }
    bool allowChangingOrientation() const override { return mTurnsLeft.load() > 0; }
    void nviOnGameOver(onPointer<BlockGameData> data, GameOverState state) override;

    // The end rule on its own: 2 every cell empty; 1 every block at rest and no move left; else 0.
    static GameOverState endRule(BlockGameData const& data, int turnsLeft);

private:
    onPointer<MagicbookWithHistory const> mMagicbookHistory;
    UIDeviceOrientation mLastOrientation = 1;
    std::unique_ptr<CharacterTraits> mCharacterTraits;
    int mTotalTurns;
    // Read by the view's frame and the screens (main thread), changed on the game thread.
    std::atomic<int> mTurnsLeft;
};
