#pragma once
// Base of the block game's states (intro, playing, the two mini-games, outro). The model holds
// one current state, ticks it, asks it about input and its touch controller, saves it and
// switches to the successor it names; a state never switches itself.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/BlockGame/BlockGameModelPolicies.h"
#include "Game/Character/CharacterDescriptor.h"

class BlockGameData;
class BlockGameView;
class IBlockGameController;
class ISerializer;

class IBlockGameState : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    IBlockGameState(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data);
    // For the deserializers: policies and board arrive through onStateDeserialized.
    IBlockGameState();
    ~IBlockGameState() override;

    virtual void tick(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor> character) = 0;
    virtual void onStateActivated(onPointer<BlockGameView> view) = 0;
    virtual void onStateDeactivated(onPointer<BlockGameView> view) = 0;
    virtual void immediatelyEndGame() = 0;
    virtual void updateBlockStates(float dt, onPointer<BlockGameView> view,
                                   onPointer<CharacterDescriptor> character) = 0;
    virtual bool allowInput() const = 0;
    virtual void serialize(ISerializer* serializer) = 0;
    virtual onPointer<IBlockGameController> createController() const = 0;
    virtual void nviOnStateDeserialized(onPointer<BlockGameView> view) = 0;

    onPointer<IBlockGameState> stateToChangeTo() const { return mStateToChangeTo; }
    void onStateDeserialized(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data,
                             onPointer<BlockGameView> view);
    BlockGameModelPolicies const& getPolicies() const { return mPolicies; }
    onPointer<BlockGameData> const& getBlockGameData() const { return mData; }
    bool isRestoring() const { return mRestoring; }

protected:
    void changeTo(onPointer<IBlockGameState> next) { mStateToChangeTo = next; }

    onPointer<IBlockGameState> mStateToChangeTo;
    BlockGameModelPolicies mPolicies;
    onPointer<BlockGameData> mData;
    bool mRestoring = false;
};
