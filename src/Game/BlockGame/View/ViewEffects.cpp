// Effects of the board view: the three layers, the full-screen queue and its notices, the
// board shake, the particle gravity, effects following a rising board; the pop presentation
// (pop sounds, shatter, wisps, pop animation, chain texts) and the orbs flying to the HUD.
#include "Assets/AssetRepository.h"
#include "Game/Block/BlockData.h"
#include "Game/Block/BlockInstance.h"
#include "Game/Block/CustomBlockEffects/Alchemist/BlockPathParticleEffect.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Generic/DefaultPoppingBehavior.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"
#include "Game/BlockGame/IViewEffect.h"
#include "Game/BlockGame/View/BlockGameBoardView.h"
#include "Game/BlockGame/View/FullScreenTextNotice.h"
#include "Game/BlockGame/View/OneShotAnimatingSpriteEffect.h"
#include "Graphics/Effects/EffectFactory.h"
#include "Graphics/Particles/ParticleInitializerSpiral.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Graphics/TextOverlay/TextEffectSimple.h"
#include "Math/onMath.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

// Layers and queue ----------------------------------------------------------------------------

void BlockGameBoardView::addEffectComponent(onPointer<IGameComponent> effect, EParticleLayer layer)
{
    // An empty effect, or a layer outside 0 to 2, is dropped without notice, so callers can pass
    // on a factory's result unchecked.
    if (effect && layer >= 0 && layer < 3)
        mLayers[layer].addComponent(std::move(effect));
}

void BlockGameBoardView::queueFullscreenEffect(onPointer<IGameComponent> effect, bool waitForEffect)
{
    if (effect)
        mQueue.push_back(QueuedEffect{std::move(effect), waitForEffect});
}

void BlockGameBoardView::queueFullscreenTextNotice(std::string const& text, bool waitForEffect)
{
    // The point (160, 240) is the middle of the 320 x 480 screen.
    queueFullscreenEffect(new FullScreenTextNotice(text, 50.0f, EffectFactory::getTrueTypeFontAssetName(),
                                                   onVector2(160.0f, 240.0f), onVector2(0.0f, -20.0f), 240.0f, 1.0f),
                          waitForEffect);
}

// Only the entry at the front counts: a waiting effect queued behind one that does not wait causes
// no pause until it reaches the front. The test for an empty queue must come first, as front()
// needs an entry.
bool BlockGameBoardView::shouldPauseForEffects() const { return !mQueue.empty() && mQueue.front().waitForEffect; }

bool BlockGameBoardView::areAnyEffectsPlaying() const
{
    for (ComponentContainer const& layer : mLayers)
        if (layer.hasComponents())
            return true;
    // Queued full-screen effects count as playing too, whether or not they ask the game to wait.
    return !mQueue.empty();
}

void BlockGameBoardView::shakeBoard(float duration, float intensity, float fadeTime)
{
    BlockGameScrollableView::shakeBoard(duration, intensity, fadeTime);
    // A new shake replaces the one under way instead of adding to it: with 0.2 left, a call with a
    // duration of 0.5 leaves 0.5, not 0.7.
    mShakeRemaining = duration;
    mShakeDuration = duration;
    mShakeIntensity = intensity;
    mShakeFadeTime = fadeTime;
}

onVector2 BlockGameBoardView::getGravityVectorForParticles() const
{
    // A quarter turn is added because y grows down the screen: an unturned board (angle 0) gives
    // (0, 1), straight down, and a target angle of half pi gives (-1, 0). The target angle is
    // used, so the pull does not depend on how far a turn has got.
    float const a = mRotationTargetAngle + std::numbers::pi_v<float> / 2.0f;
    return onVector2(std::cos(a), std::sin(a));
}

void BlockGameBoardView::updateParticleGravityDirection(float)
{
    // The vector is worked out once and handed to each particle system in the three layers,
    // including types derived from ParticleSystem; effects still in the full-screen queue are not
    // reached.
    onVector2 const gravity = getGravityVectorForParticles();
    for (ComponentContainer& layer : mLayers)
        for (onPointer<IGameComponent> const& component : layer.getComponentsDescendantFrom(&ParticleSystem::s_RTTI))
            if (ParticleSystem* system = onCheckedCast<ParticleSystem>(component.get()))
                system->setGravityDirection(gravity);
}

void BlockGameBoardView::onBoardShifted(onVector2 const& shiftInCells)
{
    float const pitch = getBlockSizeInPixels(true);
    for (ComponentContainer& layer : mLayers)
        for (onPointer<IGameComponent> const& component : layer.getAllComponents()) {
            // The sprite effect gets the shift in cells, because it stores its position as a cell;
            // the kinds below get it multiplied into pixels, so with a pitch of 40 a shift of (0,
            // -1) becomes (0, -40). The first type that matches wins, and a component of no listed
            // type stays where it is.
            if (auto* sprite = onCheckedCast<OneShotAnimatingSpriteEffect>(component.get()))
                sprite->onBoardShifted(shiftInCells);
            else if (ParticleSystem* system = onCheckedCast<ParticleSystem>(component.get()))
                system->translatePosition(shiftInCells * pitch);
            else if (auto* path = onCheckedCast<BlockPathParticleEffect>(component.get()))
                path->onBoardShifted(shiftInCells * pitch);
            else if (IViewEffect* effect = onCheckedCast<IViewEffect>(component.get()))
                effect->onBoardShifted(shiftInCells * pitch);
        }
}

// Pop presentation ----------------------------------------------------------------------------

void BlockGameBoardView::onBlockStartPopping(onVector2 const& cell, float)
{
    BlockGameData* data = findData();
    if (!data || !data->isBlockCoordinateInGrid(cell))
        return;
    // A block without a popping behaviour simply skips this stage.
    if (onPointer<IPoppingBehavior> behaviour = data->getBlockAtLocation(cell).getPoppingBehavior())
        behaviour->onStartPopping(cell, this, data);
}

void BlockGameBoardView::onBlockPopped(int column, int row)
{
    BlockGameData* data = findData();
    // The casts let one comparison cover both ends of the range: a column of -1 turns into a huge
    // unsigned number and fails the test like one past the last column.
    if (!data || unsigned(column) >= mColumns || unsigned(row) >= mRows)
        return;
    onVector2 const cell{float(column), float(row)};
    BlockInstance& block = data->getBlockAtLocation(column, row);
    if (onPointer<IPoppingBehavior> behaviour = block.getPoppingBehavior())
        behaviour->onPop(cell, this, data);
    // Read after onPop has run, so that a change the behaviour makes to the block's timing is
    // counted. The extra 0.001 makes the view's timer outlast the block's own: 0.4 is stored as
    // 0.401.
    mPopTimeLeft[std::size_t(column)][std::size_t(row)] = block.getTotalTimeTilCellVacated() + 0.001f;
    onPointer<BlockData const> type = data->getBlockTypeAtLocation(column, row);
    if (type && type->isBlockWild())
        nviOnWildBlockPopped(column, row, type);
    // This comes last and also empties the block's orb queue, so orbs that the behaviour queues on
    // this block during onPop still fly with this pop.
    spawnOnPoppedOrbs(block, column, row);
}

void BlockGameBoardView::playBlockPopSound(int column, int row)
{
    // A sound of the block type's own takes precedence; without a model, a type or such a sound,
    // one of the current pop sounds is picked at random.
    BlockGameModel* model = findModel();
    onPointer<BlockData const> type = model ? model->getGridBlockType(column, row) : nullptr;
    if (type)
        if (ns::Ref<SoundEffect> own = type->getOnPoppedSound().get()) {
            own->play();
            return;
        }
    // Besides having nothing to play, an empty list would make the remainder below divide by zero.
    if (mCurrentPopSounds.empty())
        return;
    if (ns::Ref<SoundEffect> sound = mCurrentPopSounds[std::size_t(std::rand()) % mCurrentPopSounds.size()].get())
        sound->play();
}

void BlockGameBoardView::changeBlockPopSounds(std::vector<char const*> const& names)
{
    // The list is replaced, not extended; after a call with no names, only blocks with a sound of
    // their own are heard.
    mCurrentPopSounds.clear();
    for (char const* name : names)
        mCurrentPopSounds.push_back(assetNamed<SoundEffect>(name));
}

void BlockGameBoardView::restoreBlockPopSounds() { changeBlockPopSounds(mOwnPopSoundNames); }

void BlockGameBoardView::shatterBlock(int column, int row, onVector2 const& impulse)
{
    BlockGameModel* model = findModel();
    if (!model || unsigned(column) >= mColumns || unsigned(row) >= mRows)
        return;
    onPointer<BlockData const> type = model->getGridBlockType(column, row);
    onVector2 const cell{float(column), float(row)};
    drawBlockAsEmpty(cell);
    // Shards need both the factory and a block type; if either is absent, the steps after this
    // still run, so the block's countdown and wisps end in any case.
    if (EffectFactory* factory = EffectFactory::Instance(); factory && type)
        addEffectComponent(factory->createShatterEffect(impulse, getBlockCurrentPosition(cell),
                                                        type->getIdleDescriptor(), getGravityVectorForParticles()),
                           kParticleLayerEffects);
    model->getBlockGameData()->getBlockAtLocation(column, row).clearTimeUntilPopping();
    removePoppingWispFor(column, row);
}

void BlockGameBoardView::addPopWisps(onVector2 const& cell, PopWispSpiral const& spiral)
{
    BlockGameData* data = findData();
    if (!data || !data->isBlockCoordinateInGrid(cell) || spiral.arms == 0)
        return;
    int const column = int(cell.x);
    int const row = int(cell.y);
    // A spiral of soft particles that closes in on the block while it readies to pop.
    auto initializer = std::make_unique<ParticleInitializerSpiral>(
        spiral.arms, spiral.rings, spiral.chainValue, 1.0f, onVector2(spiral.radius, spiral.radius),
        onVector2(0.0f, 0.0f), onColor(1.0f, 1.0f, 1.0f, 1.0f), onColor(0.0f, 0.0f, 0.0f, 0.0f),
        onColor(0.5f, 0.5f, 0.5f, 0.5f), onMath::TWO_PI * 0.04f, spiral.life);
    // The particle count is arms times rings, so 6 arms with 3 rings make 18 particles; zero arms
    // have already been turned away above.
    onPointer<ParticleSystem> wisps(
        new ParticleSystem(assetNamed<Texture2D>("tex_pop_particle_orb"), spiral.arms * spiral.rings,
                           getGridCellStaticPosition(column, row), 0.0f, 1, 0.0f, std::move(initializer), false,
                           VyglBlendingMode(spiral.blending), true));
    // Set here as well as in updateParticleGravityDirection, so that the first tick below already
    // pulls the right way on a turned board.
    wisps->setGravityDirection(getGravityVectorForParticles());
    // The wisps are tied to the block's instance id, not to its cell; removePoppingWispFor finds
    // them by that id even if the block has since changed cells.
    wisps->setAnchorBlock(unsigned(data->getBlockAtLocation(column, row).getUniqueInstanceId()));
    // Ticked once before its first frame, so the wisps are out when it is first drawn.
    wisps->tick(0.01f);
    addEffectComponent(wisps, kParticleLayerEffects);
}

void BlockGameBoardView::addPopAnimation(onVector2 const& cell, onPointer<AnimationDescriptor const> const& animation,
                                         float scale)
{
    if (!animation || unsigned(cell.x) >= mColumns || unsigned(cell.y) >= mRows)
        return;
    // The pop plays once on the cell, turned like the blocks, and follows its cell on a rising board.
    addEffectComponent(new OneShotAnimatingSpriteEffect(cell, this, animation, scale, getBlockVisualAngle(), nullptr,
                                                        onColor(1.0f, 1.0f, 1.0f, 1.0f), kVyglBlendingAdditive, true),
                       kParticleLayerEffects);
}

void BlockGameBoardView::removePoppingWispFor(int column, int row)
{
    BlockGameData* data = findData();
    if (!data || !data->isBlockCoordinateInGrid(column, row))
        return;
    // The id is that of the block in the cell at this moment, so this has to be called before
    // another block takes its place. Every particle system carrying the id is ended, in whichever
    // layer it sits.
    unsigned const id = unsigned(data->getBlockAtLocation(column, row).getUniqueInstanceId());
    for (ComponentContainer& layer : mLayers)
        for (onPointer<IGameComponent> const& component : layer.getComponentsDescendantFrom(&ParticleSystem::s_RTTI))
            if (ParticleSystem* system = onCheckedCast<ParticleSystem>(component.get());
                system && system->getAnchorBlock() == id)
                system->terminateParticleSystem();
}

std::string BlockGameBoardView::chainTextFor(float chainLength)
{
    // The length is cut to a whole number and shown plus one: 1 gives "x2", 2.7 gives "x3", while
    // 0.9 gives no text. Negative lengths are caught before the cast, since converting one to
    // unsigned is undefined.
    unsigned const k = chainLength > 0.0f ? unsigned(chainLength) : 0u;
    if (k == 0)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "x%d", int(k + 1));
    return text;
}

void BlockGameBoardView::onBlocksCleared(MatchedBlocks const& matches)
{
    if (!mChainTextShown)
        return;
    int const pitch = mBlockSize + mBlockSpacing;
    for (unsigned i = 0; i < matches.getNumMatches(); ++i) {
        BlockInstanceMatch const& match = matches.getMatch(i);
        std::string const text = chainTextFor(match.getChainLength());
        // Skipping a match without blocks also protects the division that finds its centre.
        if (text.empty() || match.getNumBlocks() == 0)
            continue;
        onVector2 start(0.0f, 0.0f);
        for (BlockInstanceDescriptor const& member : match.getMembers())
            start += getGridCellStaticPosition(int(member.mColumn), int(member.mRow));
        // The text starts at the average of the members' positions: blocks at x = 20, 60 and 100
        // give 60.
        start *= 1.0f / float(match.getNumBlocks());
        float const angle = getBlockVisualAngle();
        // A quarter turn back from the blocks' angle points to their upper side; at angle 0 this
        // is (0, -1), so the text rises by one cell, spacing included.
        float const up = angle - std::numbers::pi_v<float> / 2.0f;
        onVector2 const end = start + onVector2(std::cos(up), std::sin(up)) * float(pitch);
        // A raised multiplier doubles both sizes passed for the text, from 0.65 and 0.75 to 1.3
        // and 1.5.
        bool const raised = mMultiplierRaised;
        addEffectComponent(new TextEffectSimple(0.5f, text, 0.0f, 0.0f, angle * 180.0f / std::numbers::pi_v<float>,
                                                onColor(1, 1, 1, 0.9f), onColor(1, 1, 1, 0.9f), raised ? 1.3f : 0.65f,
                                                raised ? 1.5f : 0.75f, start, end, mMultiplierFont),
                           kParticleLayerEffects);
    }
}

void BlockGameBoardView::onValueChanged(onSdbmHashedString const& key, float, float newValue)
{
    // Sets the flag that onBlocksCleared reads for its larger text; other keys, and a multiplier
    // of 1 or less, leave it unchanged.
    if (key == onSdbmHashedString("multiplier") && newValue > 1.0f)
        mMultiplierRaised = true;
}

// Orbs ------------------------------------------------------------------------------------------

void BlockGameBoardView::setOrbAnchorPoint(std::string const& name, onVector2 const& point)
{
    // Anchors are stored under the same hash that orbs carry for their target; registering a name
    // again moves its point.
    mOrbAnchors[onSdbmHashedString(name.c_str())] = point;
}

bool BlockGameBoardView::createQueuedOrb(OrbQueuedForPop const& orb, onVector2 const& start)
{
    auto const anchor = mOrbAnchors.find(orb.getAnchorHashedNameSdbm());
    EffectFactory* factory = EffectFactory::Instance();
    if (anchor == mOrbAnchors.end() || !factory)
        return false;
    OrbDescriptor const& look = orb.getOrbDescriptor();
    // A missing or empty name yields an empty asset instead of a lookup, so a look may leave some
    // of its three textures out.
    auto texture = [](onRetainedPtr<NSString> const& name) {
        return name && !name->empty() ? assetNamed<Texture2D>(name->c_str()) : Asset<Texture2D>();
    };
    static onRange<float> const kStartAngles(-180.0f, 180.0f);
    // Orbs go to the screen layer, unlike the pop effects above, and the orb's behaviour is passed
    // along as the particle system's listener.
    addEffectComponent(factory->createOrb(start, anchor->second, look.mColors[0], kStartAngles,
                                          texture(look.mTextures[0]), look.mBlending[0], look.mColors[1],
                                          texture(look.mTextures[1]), look.mBlending[1], look.mColors[2],
                                          texture(look.mTextures[2]), look.mBlending[2],
                                          onPointer<IParticleSystemListener>(orb.getBehavior())),
                       kParticleLayerScreen);
    return true;
}

std::vector<onVector2> BlockGameBoardView::orbStartPoints(onVector2 const& p, unsigned k, float blockSize)
{
    // Each offset is a twentieth of the block size, 2 pixels for a block of 40, just enough to
    // keep orbs from the same block apart. Two lie on a diagonal; three form a triangle with its
    // tip at the top.
    float const d = blockSize * 0.05f;
    if (k == 2)
        return {onVector2(p.x + d, p.y + d), onVector2(p.x - d, p.y - d)};
    if (k == 3)
        return {onVector2(p.x, p.y - d), onVector2(p.x - d, p.y + d), onVector2(p.x + d, p.y + d)};
    // For one orb, or more than three, no points are given and the caller starts them all at p.
    return {};
}

void BlockGameBoardView::spawnOnPoppedOrbs(BlockInstance& block, int column, int row)
{
    unsigned const n = block.getNumOrbsQueuedForNextPop();
    unsigned k = 0;
    // Only orbs with a registered anchor are counted, so the layout fits those that will fly:
    // three queued orbs with one unknown anchor use the layout for two.
    for (unsigned i = 0; i < n; ++i)
        if (mOrbAnchors.count(block.getOrbQueuedForNextPop(i).getAnchorHashedNameSdbm()))
            ++k;
    onVector2 const p = getFinalScreenPositionForBlock(onVector2(float(column), float(row)));
    std::vector<onVector2> starts = orbStartPoints(p, k, float(mBlockSize));
    for (unsigned i = 0; i < n; ++i) {
        OrbQueuedForPop const& orb = block.getOrbQueuedForNextPop(i);
        // An orb whose anchor was never registered is dropped quietly.
        if (!mOrbAnchors.count(orb.getAnchorHashedNameSdbm()))
            continue;
        onVector2 start = p;
        if (!starts.empty()) {
            // Points are handed out from the back of the list, and the filter above matches the
            // one used for counting, so each flying orb of a pair or trio gets its own.
            start = starts.back();
            starts.pop_back();
        }
        createQueuedOrb(orb, start);
    }
    // Dropped orbs are cleared along with the rest; otherwise they would still be queued at the
    // block's next pop.
    block.clearOrbsQueuedForNextPop();
}
