/*
 * Keeps a sprite, a position and a pop timer per cell in step with the board, and hosts the
 * display, widgets and effects around it. initializeWithComponents sizes these grids from the
 * sibling model and has to run before cells are indexed. From then on nviTick drives the frame: it
 * turns the blocks, reports finished pops to the model, then advances slides, effect layers and
 * the head of the effect queue. Stored positions normally leave out the rising board's offset,
 * which is added when a screen position is requested and allowed for when a point is turned into a
 * cell.
 */
#include "Game/BlockGame/View/BlockGameBoardView.h"

#include "Assets/AssetRepository.h"
#include "Game/Block/BlockData.h"
#include "Game/Block/BlockInstance.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/IViewEffect.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "Game/BlockGame/View/UiGameHudWidget.h"
#include "Graphics/Font/onBitmappedFonts.h"
#include "Kernel/IO/ISerializer.h"

#include <cmath>
#include <numbers>

namespace {

float lerp(float a, float b, float t) { return t * b + (1.0f - t) * a; }

} // namespace

// The pop sound names are kept as bare pointers in mOwnPopSoundNames, so the strings behind them
// must outlive the view.
BlockGameBoardView::BlockGameBoardView(onVector2 boardPosition, int blockSize, int blockSpacing, bool pauseButtonShown,
                                       onVector2 const& pauseButtonPosition,
                                       std::vector<char const*> const& popSoundNames, bool chainTextShown)
    : mResourceIconPulse(assetNamed<Texture2D>("tex_resource_icon_pulse_top")), mBlockSize(blockSize),
      mBlockSpacing(blockSpacing), mPauseButtonShown(pauseButtonShown), mChainTextShown(chainTextShown),
      mBoardPosition(boardPosition), mOrbTextures{assetNamed<Texture2D>("tex_damage_orb"),
                                                  assetNamed<Texture2D>("tex_damage_orb_glow"),
                                                  assetNamed<Texture2D>("tex_resource_orb_blur")},
      mOwnPopSoundNames(popSoundNames), mPauseButton(pauseButtonPosition, assetNamed<Texture2D>("tex_pause_button"),
                                                     assetNamed<Texture2D>("tex_pause_button_glow")),
      mBoardUpperLeftSeen(boardPosition)
{
    // Without a font manager the id stays at -1, which the destructor takes as nothing to unload.
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance())
        mMultiplierFont = fonts->LoadFont("multiplier_font_large.png", "multiplier_font_large", 10);
    changeBlockPopSounds(popSoundNames);
    mRotationSound = assetNamed<SoundEffect>("sfx_metal_block_rotating");
}

BlockGameBoardView::~BlockGameBoardView()
{
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance(); fonts && mMultiplierFont >= 0)
        fonts->UnloadFont(mMultiplierFont);
}

// Looks the model up among the parent's components on each call instead of storing it. The result
// is borrowed, and it is null while the view has no parent.
BlockGameModel* BlockGameBoardView::findModel() const
{
    if (!getParent())
        return nullptr;
    onPointer<IGameComponent> found = getParent()->getComponentByType(&BlockGameModel::s_RTTI);
    return onCheckedCast<BlockGameModel>(found.get());
}

BlockGameData* BlockGameBoardView::findData() const
{
    BlockGameModel* model = findModel();
    return model ? model->getBlockGameData().get() : nullptr;
}

// Geometry ----------------------------------------------------------------------------------

onVector2 BlockGameBoardView::getGridCellStaticPosition(int column, int row) const
{
    // Half the pitch is an integer division, so an odd pitch rounds down. With a block size of 40
    // and a spacing of 3 the pitch is 43 and its half 21, which puts column 2 at 86 + 3 + 21 = 110
    // pixels from the board's left edge.
    int const pitch = mBlockSize + mBlockSpacing;
    float const halfPitch = float(pitch / 2);
    return onVector2(mBoardPosition.x + float(column * pitch) + float(mBlockSpacing) + halfPitch,
                     mBoardPosition.y + float(row * pitch) + float(mBlockSpacing) + halfPitch);
}

void BlockGameBoardView::getRowAndColumnUnderPoint(onVector2 const& point, unsigned& row, unsigned& column) const
{
    onVector2 const upperLeft = getBoardUpperLeftPointAsSeenByPlayer();
    float const pitch = getBlockSizeInPixels(true);
    float const cx = (point.x - upperLeft.x) / pitch;
    float const cy = (point.y - upperLeft.y) / pitch;
    // Points left of or above the board land in column or row 0, since converting a negative float
    // to unsigned is undefined. There is no upper limit here: a point past the last column gives
    // an index beyond the grid, so callers compare the result with the board size.
    column = cx < 0.0f ? 0u : unsigned(cx);
    row = cy < 0.0f ? 0u : unsigned(cy);
}

void BlockGameBoardView::getRowAndColumnForPoint(onVector2 const& p, int& row, int& column) const
{
    unsigned r = 0, c = 0;
    getRowAndColumnUnderPoint(p, r, c);
    row = int(r);
    column = int(c);
}

onVector2 BlockGameBoardView::getBlockCurrentPosition(int column, int row) const
{
    // Cells outside the grid have no stored position and get their computed resting place instead.
    if (column < 0 || row < 0 || unsigned(column) >= mColumns || unsigned(row) >= mRows)
        return getGridCellStaticPosition(column, row);
    return mPositions[std::size_t(column)][std::size_t(row)];
}

// Unlike the overload taking column and row, this one indexes directly and hands out a reference
// to the stored value, so the cell must lie inside the grid.
onVector2& BlockGameBoardView::getBlockCurrentPosition(onVector2 const& cell)
{
    return mPositions[std::size_t(cell.x)][std::size_t(cell.y)];
}

void BlockGameBoardView::unsafeSetBlockVisualPosition(onVector2 const& cell, onVector2 const& position)
{
    getBlockCurrentPosition(cell) = position;
}

onVector2 BlockGameBoardView::getFinalScreenPositionForBlock(onVector2 const& cell) const
{
    return getBlockCurrentPosition(int(cell.x), int(cell.y)) + mBoardVisualOffset;
}

float BlockGameBoardView::getBlockVisualAngle() const
{
    return lerp(mRotationStartAngle, mRotationTargetAngle, mRotationProgress);
}

void BlockGameBoardView::resetAllBlockScalesToNormal(BlockGameData& data)
{
    for (int x = 0; x < data.getNumBoardColumns(); ++x)
        for (int y = 0; y < data.getNumBoardRows(); ++y)
            data.getBlockAtLocation(x, y).setTargetScale(1.0f);
}

// Set-up, tick, orientation -------------------------------------------------------------------

void BlockGameBoardView::initializeWithComponents()
{
    // With no model both sizes stay 0 and the grids are empty, so the per-cell loops do nothing.
    // The grids are indexed by column first, then row.
    if (BlockGameModel* model = findModel()) {
        mColumns = unsigned(std::max(0, model->getNumBoardColumns()));
        mRows = unsigned(std::max(0, model->getNumBoardRows()));
    }
    mPopTimeLeft.assign(mColumns, std::vector<float>(mRows, 0.0f));
    mSprites.assign(mColumns, std::vector<AnimatedSprite>(mRows));
    mPositions.assign(mColumns, std::vector<onVector2>(mRows));
    for (unsigned x = 0; x < mColumns; ++x)
        for (unsigned y = 0; y < mRows; ++y)
            mPositions[x][y] = getGridCellStaticPosition(int(x), int(y));
    if (BlockGameData* data = findData())
        data->addListenerForData("multiplier", this);
    nviInitializeWithComponents();
}

bool BlockGameBoardView::nviTick(float dt)
{
    if (mHud)
        mHud->tick(dt);
    BlockGameModel* model = findModel();
    BlockGameData* data = model ? model->getBlockGameData().get() : nullptr;
    // View time follows the board data's time scale and drives widgets, block turning, pop timers
    // and layers. The display, the shake and the block slides run on raw frame time, so scaling
    // the view does not slow them.
    float const viewDt = data ? dt * data->getViewTimeScale() : dt;
    mMostRecentElapsedTime = dt;
    mMostRecentViewElapsedTime = viewDt;
    if (mShakeRemaining > 0.0f)
        mShakeRemaining -= dt;
    for (auto& [key, widget] : mHudWidgets)
        widget->tick(viewDt);
    tickBlocksForOrientation(viewDt, model);
    mPauseButton.tick(viewDt);
    for (unsigned x = 0; x < mColumns; ++x)
        for (unsigned y = 0; y < mRows; ++y) {
            mSprites[x][y].tick(viewDt);
            float& left = mPopTimeLeft[x][y];
            if (left > 0.0f) {
                left -= viewDt;
                if (left <= 0.0f) {
                    // The timer is zeroed before the model is told, so a new countdown set for
                    // this cell during that call is not overwritten. The sprite is refreshed
                    // afterwards, when the model has already handled the end of the pop.
                    left = 0.0f;
                    if (model)
                        model->cellFinishedAnimating(int(x), int(y));
                    onBlockStateChanged(int(x), int(y), false);
                }
            }
        }
    tickInterpolatingBlocks(dt);
    for (ComponentContainer& layer : mLayers)
        layer.tick(viewDt);
    if (!mQueue.empty()) {
        // Only the front effect advances, so queued effects play one after another, and one whose
        // tick returns false is dropped. The copy keeps the effect referenced while it ticks, even
        // if the queue grows and reallocates meanwhile. An effect with waitForEffect set runs on
        // raw time, independent of the view's time scale.
        QueuedEffect front = mQueue.front();
        if (!front.effect->tick(front.waitForEffect ? dt : viewDt))
            mQueue.erase(mQueue.begin());
    }
    nviTickGameSpecificComponents(dt);
    // Cleared at the end of each tick, so the flag covers only what happened since the previous
    // one.
    mMultiplierRaised = false;
    return true;
}

// Only plays the sound and records the orientation; the visible turn begins in
// tickBlocksForOrientation once the model reports the change.
void BlockGameBoardView::notifyOfOrientation(int orientation)
{
    if (ns::Ref<SoundEffect> sound = mRotationSound.get())
        sound->play();
    mDeviceOrientation = orientation;
}

void BlockGameBoardView::tickBlocksForOrientation(float dt, BlockGameModel* model)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    if (model && model->didBlocksChangeOrientationThisTick()) {
        // The start is the angle shown right now, read before target and progress are overwritten,
        // so a turn that interrupts another one carries on without a jump.
        mRotationStartAngle = getBlockVisualAngle();
        mRotationTargetAngle = model->getCurrentAngleForBlocksInRadians();
        mRotationProgress = 0.0f;
        updateParticleGravityDirection(mRotationTargetAngle);
        // A forward turn of more than half a circle becomes the shorter backward one: from 0 to
        // 3π/2 the target turns into -π/2, a quarter turn the other way.
        if (mRotationTargetAngle - mRotationStartAngle > kPi)
            mRotationTargetAngle -= 2.0f * kPi;
    }
    // Equal angles mean no turn is running, and the test also keeps the division below from
    // dividing by zero. A quarter turn takes (π/2) / 4π = 0.125 seconds, so a frame of 1/60 second
    // adds about 0.13 and the turn ends on the eighth frame.
    if (mRotationTargetAngle != mRotationStartAngle) {
        // 720 degrees a second, whatever the angle.
        mRotationProgress += dt / (std::fabs(mRotationTargetAngle - mRotationStartAngle) / (kPi * 720.0f / 180.0f));
        // Making both ends equal finishes the turn; the interpolated angle then stays at the
        // target even though progress may have passed 1.
        if (mRotationProgress >= 1.0f)
            mRotationStartAngle = mRotationTargetAngle;
    }
}

void BlockGameBoardView::refreshView()
{
    BlockGameModel* model = findModel();
    if (!model)
        return;
    BlockGameData& data = *model->getBlockGameData();
    // Bounded by the model's size and the view's grids, so a difference between the two cannot
    // index out of range.
    for (int x = 0; x < model->getNumBoardColumns() && unsigned(x) < mColumns; ++x)
        for (int y = 0; y < model->getNumBoardRows() && unsigned(y) < mRows; ++y) {
            onBlockStateChanged(x, y, false);
            BlockInstance const& block = data.getBlockAtLocation(x, y);
            // A block caught in mid-pop gets its presentation started again with the time it has
            // left, not the full duration.
            if (block.getStatus() == BlockInstance::Popping)
                onBlockStartPopping(onVector2(float(x), float(y)), block.getTimeUntilPopping());
        }
}

void BlockGameBoardView::serialize(ISerializer* serializer)
{
    serializer->io("remainingShakeTime", mShakeRemaining);
    serializer->io("shakeDuration", mShakeDuration);
    serializer->io("shakeIntensity", mShakeIntensity);
    serializer->io("shakeIntensityFadeTime", mShakeFadeTime);
    char const* const names[3] = {"0", "1", "2"};
    for (int layer = 0; layer < 3; ++layer) {
        ISerializer::Scope scope(serializer, names[layer]);
        std::vector<onPointer<IViewEffect>> effects;
        // When writing, the list is gathered from the layer and leaves out components that are not
        // view effects or decline to be saved. When reading, it starts empty and is filled by the
        // call below.
        if (!serializer->isReading())
            for (onPointer<IGameComponent> const& component : mLayers[layer].getAllComponents())
                if (IViewEffect* effect = onCheckedCast<IViewEffect>(component.get());
                    effect && effect->isSerializable())
                    effects.push_back(onPointer<IViewEffect>(effect));
        serializer->serializePolymorphic("effects", "effect", effects);
        if (!serializer->isReading())
            continue;
        BlockGameData* data = findData();
        for (onPointer<IViewEffect> const& effect : effects) {
            // The series builds only view effects; anything else read back is left out.
            if (!effect)
                continue;
            // Data and view are not part of what is read back here, so each effect is tied to the
            // current ones before it joins its layer.
            effect->setData(data);
            effect->setView(this);
            mLayers[layer].addComponent(onPointer<IGameComponent>(effect));
        }
    }
}

// HUD hosting --------------------------------------------------------------------------------

onPointer<IBlockGameHud> BlockGameBoardView::setHud(onPointer<IBlockGameHud> hud, float transitionTime)
{
    onPointer<IBlockGameHud> old = mHud;
    // The transition needs an outgoing display, an incoming one and a positive time; otherwise the
    // change is immediate. The old display is returned so that the caller can put it back later.
    if (old && transitionTime > 0.0f && hud)
        hud->transitionFrom(old, transitionTime);
    mHud = hud;
    return old;
}

void BlockGameBoardView::addHudWidget(char const* key, onPointer<UiGameHudWidget> widget)
{
    onSdbmHashedString const hash(key);
    // The first widget under a key stays; a later one with the same key is ignored and not
    // registered as a listener.
    if (!widget || mHudWidgets.count(hash))
        return;
    mHudWidgets[hash] = widget;
    // Registration happens only here, so a widget added before the board data can be found is
    // stored and drawn but does not hear value changes.
    if (BlockGameData* data = findData())
        data->addListenerForData(key, widget.get());
}

onPointer<UiGameHudWidget> BlockGameBoardView::getHudWidget(char const* key) const
{
    auto const found = mHudWidgets.find(onSdbmHashedString(key));
    return found == mHudWidgets.end() ? onPointer<UiGameHudWidget>() : found->second;
}

// The alpha reaches only the pause button; the widgets draw without it.
void BlockGameBoardView::renderHudHelpers(float alpha, bool showPauseButton)
{
    if (mPauseButtonShown && showPauseButton)
        mPauseButton.render(alpha);
    for (auto& [key, widget] : mHudWidgets)
        widget->render();
}

onVector2 BlockGameBoardView::getPauseButtonDimensions() const
{
    return mPauseButtonShown ? mPauseButton.getDimensions() : onVector2(0.0f, 0.0f);
}

// Rising board -----------------------------------------------------------------------------

void BlockGameBoardView::onVisualOffsetChanged(onVector2 const& offset)
{
    BlockGameScrollableView::onVisualOffsetChanged(offset);
    mBoardVisualOffset = offset;
    // Moves the origin used for turning points into cells together with the drawing, so touches
    // still hit the blocks where they appear.
    mBoardUpperLeftSeen = mBoardPosition + offset;
}

// Adds the current offset to the stored position for good. Calling it twice adds it twice, and
// getFinalScreenPositionForBlock still adds whatever offset is set when it is asked.
void BlockGameBoardView::bakeBoardVisualOffsetIntoBlock(onVector2 const& cell)
{
    getBlockCurrentPosition(cell) += mBoardVisualOffset;
}
