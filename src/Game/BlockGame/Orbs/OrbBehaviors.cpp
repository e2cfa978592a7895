/*
 * Applies the effect an orb carries once its particle system has died. onParticleSystemDied looks
 * up the model of the current game and passes it to the virtual arriveAt, where each behaviour
 * changes the score, the resources or a block. Targets are looked up on arrival rather than held,
 * since the board can change while the orb is in flight. The serialize methods run in both
 * directions, for saving and from the loading constructors, so one list of keys serves both.
 */
#include "Game/BlockGame/Orbs/OrbBehaviors.h"

#include "Game/Block/BlockBuffs/BlockBuffChangeType.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/Block/CustomBlockEffects/Alchemist/DissolveBehavior.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Policies/ResourcesAndXpScorePolicy.h"
#include "Game/World/World.h"
#include "Graphics/CurrentGame.h"
#include "Kernel/Game.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(OrbIncreaseScore, IOrbBehavior);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(OrbIncreaseResource, IOrbBehavior);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(OrbDissolveBlock, IOrbBehavior);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(OrbConvertBlock, IOrbBehavior);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(OrbIncreaseIronMeter, IOrbBehavior);

void IOrbBehavior::onParticleSystemDied()
{
    Game* game = CurrentGame::get();
    if (!game)
        return;
    // With no game or no model left, the orb's effect is dropped without a trace.
    if (onPointer<BlockGameModel> model = game->findComponentByType<BlockGameModel>())
        arriveAt(*model);
}

void OrbIncreaseScore::serialize(ISerializer* s)
{
    s->io("value", mValue);
    s->io("chain_length", mChainLength);
}

void OrbIncreaseScore::arriveAt(BlockGameModel& model)
{
    // The chain length travels with the orb, so the score is adjusted with the chain it was
    // created with and not the one running on arrival.
    if (IScorePolicy* score = model.getPolicies().mScore.get())
        score->adjustCurrentScore(mValue, mChainLength);
}

void OrbIncreaseResource::serialize(ISerializer* s)
{
    s->io("resource_id", mResourceId);
    s->io("value", mValue);
}

void OrbIncreaseResource::arriveAt(BlockGameModel& model)
{
    IScorePolicy* score = model.getPolicies().mScore.get();
    // The type check must come before the static_cast below, as only this kind of score policy has
    // adjustResourcesCollected.
    if (!score || !score->IsA(&ResourcesAndXpScorePolicy::s_RTTI))
        return;
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    // A negative id is refused before the cast, which would turn -1 into the largest unsigned
    // value. A null type adds nothing.
    onPointer<BlockData const> type =
        catalogue && mResourceId >= 0 ? catalogue->getBlockWithID(static_cast<unsigned int>(mResourceId)) : nullptr;
    if (type)
        static_cast<ResourcesAndXpScorePolicy*>(score)->adjustResourcesCollected(type, mValue);
}

void OrbDissolveBlock::serialize(ISerializer* s)
{
    s->io("instance_id", mInstanceId);
    s->io("pop_multiplier", mPopMultiplier);
    s->io("pop_delay", mPopDelay);
}

void OrbDissolveBlock::arriveAt(BlockGameModel& model)
{
    onPointer<BlockGameData> data = model.getBlockGameData();
    int x = 0;
    int y = 0;
    // The lookup fills x and y with the block's place; only the block itself is needed here.
    BlockInstance* block = data ? data->getBlockWithInstanceId(mInstanceId, x, y) : nullptr;
    // The target may have popped or left the board meanwhile; then nothing happens.
    if (!block)
        return;
    // The block dissolves instead of exploding; the pop itself happens next update.
    block->setPoppingBehavior(new DissolveBehavior());
    block->setShouldPopNextTick(true, mPopMultiplier, mPopDelay);
}

void OrbConvertBlock::serialize(ISerializer* s) { s->io("instance_id", mInstanceId); }

void OrbConvertBlock::arriveAt(BlockGameModel& model)
{
    onPointer<BlockGameData> data = model.getBlockGameData();
    int x = 0;
    int y = 0;
    BlockInstance* block = data ? data->getBlockWithInstanceId(mInstanceId, x, y) : nullptr;
    // A block found here also proves that data is not null, so the code below uses data without
    // another check.
    if (!block || !block->isBlockInPlay())
        return;
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    if (!catalogue)
        return;
    // The buff makes the block iron when it becomes active and dissolves the old look away.
    block->getBuffs().removeAllBuffsNow(data, x, y);
    // The old buffs go first, since clearing them afterwards would remove this one too. The
    // current type is read after that clearing, at the place the lookup returned.
    block->getBuffs().addBuff(new BlockBuffChangeType(data->getBlockTypeAtLocation(x, y), catalogue->getIronBlock()),
                              data, x, y);
}

void OrbIncreaseIronMeter::serialize(ISerializer* s)
{
    s->io("type_id", mTypeId);
    s->io("value", mValue);
}

void OrbIncreaseIronMeter::arriveAt(BlockGameModel&)
{
    // No mode has an iron meter score policy: nothing happens.
}
