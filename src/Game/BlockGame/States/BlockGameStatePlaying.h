#pragma once
// Ordinary play: ticks the policies in their fixed order (slowed by slow motion), lets blocks
// fall, finds and clears each step's matches, runs their class powers, scores them and starts
// them popping on the chain's pop delay; hands over to a mini-game or the outro.

#include "Game/BlockGame/States/IBlockGameState.h"

class MatchedBlocks;

class BlockGameStatePlaying : public IBlockGameState
{
public:
    ON_DECLARE_RTTI

    BlockGameStatePlaying(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data);
    explicit BlockGameStatePlaying(ISerializer*) {}

    void tick(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor> character) override;
    void onStateActivated(onPointer<BlockGameView> view) override;
    void onStateDeactivated(onPointer<BlockGameView>) override {}
    void immediatelyEndGame() override;
    void updateBlockStates(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor> character) override;
    bool allowInput() const override;
    void serialize(ISerializer*) override {}
    onPointer<IBlockGameController> createController() const override;
    void nviOnStateDeserialized(onPointer<BlockGameView>) override {}

    GameOverState getGameOverState() const { return mGameOverState; }

    // The pop delay of a step's blocks for a chain length and the sets matched since it grew.
    static float popDelayFor(unsigned int chainLength, unsigned int setsSinceChain);
    static const float sPopDelayTable[36];

    // Called once when a step grows the chain (the device vibrates); replaceable by tests.
    using Vibrator = void (*)();
    static void setVibrator(Vibrator vibrator) { sVibrator = vibrator; }

private:
    void tickPolicies(float dt, onPointer<BlockGameView> const& view, onPointer<CharacterDescriptor> const& character);
    void discoverAndProcessBlockMatches(onPointer<BlockGameView> const& view,
                                        onPointer<CharacterDescriptor> const& character);
    void notifyBlocksOnPopped(MatchedBlocks& matched, onPointer<BlockGameView> const& view,
                              onPointer<CharacterDescriptor> const& character);
    void onBlocksPopped(MatchedBlocks& matched, onPointer<BlockGameView> const& view);
    void startPoppingBlocks(MatchedBlocks& matched, onPointer<BlockGameView> const& view);

    GameOverState mGameOverState = kGameNotOver;
    static Vibrator sVibrator;
};
