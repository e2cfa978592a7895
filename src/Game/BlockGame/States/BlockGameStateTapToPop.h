#pragma once
// The sorcerer's mini-game: every block the player taps pops 0.1 s later with the sorcerer's
// explosion and counts like a match; the emptied cells make chain starters at the end.

#include "Game/BlockGame/States/IBlockGameStateMiniGame.h"

class MatchedBlocks;

class BlockGameStateTapToPop : public IBlockGameStateMiniGame
{
public:
    ON_DECLARE_RTTI

    BlockGameStateTapToPop(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data);
    explicit BlockGameStateTapToPop(ISerializer* s) : IBlockGameStateMiniGame(s) {}
    ~BlockGameStateTapToPop() override;

    void immediatelyEndGame() override;
    onPointer<IBlockGameController> createController() const override;

    void clearPopFlags();

protected:
    void nviTickPlaying(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor> character) override;
    void nviOnActivated(onPointer<BlockGameView> view) override;
    void nviOnDeactivated(onPointer<BlockGameView> view) override;

private:
    void findAndProcessPoppedBlocks(onPointer<BlockGameView> const& view, onPointer<CharacterDescriptor> const& ch);
    void discoverFlaggedBlocks(MatchedBlocks& matched);
    void popBlocks(MatchedBlocks const& matched, onPointer<BlockGameView> const& view);
};
