// Drawing of the board: every cell's sprite at its visual position, turned, scaled and tinted
// by its block's state, with its glow and chain charge; effect layer 0; the focus block on top;
// the whole board shaken while a shake runs.
#include "Game/Block/BlockData.h"
#include "Game/Block/BlockInstance.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/View/BlockGameBoardView.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "Graphics/Rendering/vygl.h"
#include "Math/onInterpolation.h"
#include "Math/onMath.h"

#include <cmath>
#include <numbers>

onVector2 BlockGameBoardView::getShakeOffset() const
{
    // Also keeps the divisions below away from a zero duration.
    if (mShakeRemaining <= 0.0f || mShakeDuration <= 0.0f)
        return onVector2(0.0f, 0.0f);
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    // q runs from 0 to 1 over the shake. A shake of 0.6 s has f = 4 full swings, so at q = 0.0625
    // sx is at its first peak; sy runs the same swing backwards in time.
    float const q = 1.0f - mShakeRemaining / mShakeDuration;
    float const f = mShakeDuration / 0.15f; // one swing every 0.15 s
    float const sx = std::sin(q * f * kTwoPi);
    float const sy = std::sin(kTwoPi * f * (1.0f - q));
    float const elapsed = mShakeDuration - mShakeRemaining;
    // During the fade time the strength is eased between mShakeIntensity and 1; after it the
    // strength is 1.
    float a =
        elapsed > mShakeFadeTime ? 1.0f : onInterpolation::LERP_EASEIN(mShakeIntensity, 1.0f, elapsed / mShakeFadeTime);
    // Over the last fifth the factor is what remains of the shake, at most 0.2: at q = 0.9 a tenth
    // of the swing is left, and it reaches 0 at the end.
    if (q > 0.8f)
        a *= 1.0f - q;
    return onVector2(a * sx, a * sy);
}

void BlockGameBoardView::renderBoard()
{
    BlockGameData* data = findData();
    vyglPushMatrix();
    if (mShakeRemaining > 0.0f) {
        onVector2 const shake = getShakeOffset();
        vyglTranslatef(shake.x, shake.y, 0.0f);
    }
    if (data) {
        // Two passes: every block's picture, then every block's additive light (readying glow,
        // glow, chain charge). A light that reaches past its block's edge then lies over the
        // neighbour instead of under it; in exchange the drawing layer can send all pictures
        // of a kind, and all lights of a kind, in one draw each.
        mPoses.resize(std::size_t(mColumns) * mRows);
        // The pose is worked out once and kept for the second pass, because poseOf uses random
        // numbers: a second call would set a shaking block's light apart from its picture. Slots
        // run column by column, so with 3 rows cell (2, 1) is slot 7. The focus block's slot is
        // not filled here, which is why both loops skip that cell.
        for (unsigned x = 0; x < mColumns; ++x)
            for (unsigned y = 0; y < mRows; ++y)
                if (onVector2(float(x), float(y)) != mFocusBlock) {
                    mPoses[x * mRows + y] = poseOf(int(x), int(y), data->getBlockAtLocation(int(x), int(y)));
                    renderDecoratedBlockPass(int(x), int(y), *data, mPoses[x * mRows + y], kBlockPicture);
                }
        for (unsigned x = 0; x < mColumns; ++x)
            for (unsigned y = 0; y < mRows; ++y)
                if (onVector2(float(x), float(y)) != mFocusBlock)
                    renderDecoratedBlockPass(int(x), int(y), *data, mPoses[x * mRows + y], kBlockLights);
    }
    mLayers[kParticleLayerBoard].render();
    // Drawn after the other blocks, their lights and the board's particles, so the focus block
    // covers them. The pushed matrix still holds the shake, so it shakes along with the board.
    if (data && mFocusBlock != sInvalidElement && unsigned(mFocusBlock.x) < mColumns && unsigned(mFocusBlock.y) < mRows)
        renderDecoratedBlock(int(mFocusBlock.x), int(mFocusBlock.y), *data);
    vyglPopMatrix();
}

void BlockGameBoardView::renderDecoratedBlock(int column, int row, BlockGameData& data)
{
    BlockPose const pose = poseOf(column, row, data.getBlockAtLocation(column, row));
    renderDecoratedBlockPass(column, row, data, pose, kBlockPicture);
    renderDecoratedBlockPass(column, row, data, pose, kBlockLights);
}

// Gathers where and how a block is drawn this frame. Two calls for the same block may differ while
// it asks for attention, so the passes of one frame have to share one result.
BlockGameBoardView::BlockPose BlockGameBoardView::poseOf(int column, int row, BlockInstance const& block) const
{
    BlockPose pose;
    pose.position = mPositions[std::size_t(column)][std::size_t(row)];
    pose.scale = block.getScale();
    // The subtraction cancels the translation by mBoardVisualOffset that render() sets up around
    // the board.
    if (block.isBeingMovedFreely())
        pose.position -= mBoardVisualOffset; // stays put on screen while a rising board moves under it
    // Replaces the block's own scale instead of multiplying it.
    if (block.doesBlockNeedImmediateAttention()) {
        pose.grey = 0.75f;
        pose.scale = 1.0f + onMath::UNIT_FRAND() * 0.2f;
    }
    float jitter = 0.0f;
    if (block.doesBlockNeedAttention() || block.doesBlockWantAttention()) {
        jitter = onMath::FRAND() * 5.0f;
        pose.position.x += onMath::FRAND() * float(mBlockSpacing) * 0.5f;
        pose.position.y += onMath::FRAND() * float(mBlockSpacing) * 0.5f;
    }
    if (block.getStatus() == BlockInstance::Falling)
        pose.position += block.getCurrentFallingOffset();
    // The visual angle is in radians while the jitter and vyglRotatef are in degrees: pi / 2
    // becomes 90.
    pose.angle = jitter + getBlockVisualAngle() * 180.0f / std::numbers::pi_v<float>;
    // Tested last, so a disabled block gets 0.4 even if it asked for attention above.
    if (block.getStatus() == BlockInstance::Disabled)
        pose.grey = 0.4f;
    return pose;
}

void BlockGameBoardView::renderDecoratedBlockPass(int column, int row, BlockGameData& data, BlockPose const& pose,
                                                  BlockPass pass)
{
    BlockInstance const& block = data.getBlockAtLocation(column, row);
    vyglPushMatrix();
    // The calls act on the picture in reverse order: it is turned about its own origin, then
    // scaled, then moved to its place. That is why the drawing below uses (0, 0).
    vyglTranslatef(pose.position.x, pose.position.y, 0.0f);
    vyglScalef(pose.scale, pose.scale, 1.0f);
    vyglRotatef(pose.angle, 0.0f, 0.0f, 1.0f);
    if (pass == kBlockPicture) {
        // Buffs draw around the block's image in its frame: the cell's outside the block's own.
        BuffContainer const& cellBuffs = data.getCellAtLocation(column, row).getBuffs();
        onPointer<BlockGameView> self(this);
        cellBuffs.renderBuffsBefore(self, column, row);
        block.getBuffs().renderBuffsBefore(self, column, row);
        // The grey is set just around the block's own picture, so the buffs before and after it
        // are not darkened with it.
        vyglColor4f(pose.grey, pose.grey, pose.grey, 1.0f);
        renderBlockNoEffects(column, row, block, onVector2(0.0f, 0.0f));
        vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        block.getBuffs().renderBuffsAfter(self, column, row);
        cellBuffs.renderBuffsAfter(self, column, row);
        vyglPopMatrix();
        return;
    }
    // Additive passes at level 0 add nothing to the colour: they are left out.
    if (block.getStatus() == BlockInstance::Popping && block.getPopReadyingProgress() > 0.0f) {
        // Draws the same picture again as light, with k as its strength, so the block brightens as
        // the progress grows. Blending goes back to alpha right after, since the draws that follow
        // count on it.
        float const k = block.getPopReadyingProgress();
        vyglColor4f(k, k, k, 1.0f);
        vyglBlendingSet(kVyglBlendingAdditive);
        renderBlockNoEffects(column, row, block, onVector2(0.0f, 0.0f));
        vyglBlendingSet(kVyglBlendingAlpha);
    }
    if (onPointer<BlockData const> type = data.getBlockTypeAtLocation(column, row)) {
        // The texture is asked for only when the intensity is above 0.
        ns::Ref<Texture2D> glow = block.getGlowIntensity() > 0.0f ? type->getGlowTexture().get() : nullptr;
        if (glow) {
            float const i = block.getGlowIntensity();
            vyglBlendingSet(kVyglBlendingAdditive);
            vyglColor4f(i, i, i, 1.0f);
            glow->drawAtPoint(cg::Point{0.0f, 0.0f});
            vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            vyglBlendingSet(kVyglBlendingAlpha);
        }
    }
    if (onPointer<AnimatedSprite> charge = block.getActiveChainChargeSprite()) {
        vyglBlendingSet(kVyglBlendingAdditive);
        charge->renderFromCenter(onVector2(0.0f, 0.0f), 1.0f, 0);
        vyglBlendingSet(kVyglBlendingAlpha);
    }
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    vyglPopMatrix();
}

// Draws with whatever colour and blending are current, which lets the picture pass and the
// additive pass share it.
void BlockGameBoardView::renderBlockNoEffects(int column, int row, BlockInstance const&, onVector2 const& centre)
{
    mSprites[std::size_t(column)][std::size_t(row)].renderFromCenterUsingDesciptorScale(centre, 0);
}

// Changes the picture only; the block in the data stays. A later onBlockStateChanged for the cell
// takes the picture from the model again.
void BlockGameBoardView::drawBlockAsEmpty(onVector2 const& cell)
{
    BlockGameData* data = findData();
    // Cells come from the model face too (the dissolve): one off the board draws nothing.
    if (!data || !(cell.x >= 0.0f && cell.y >= 0.0f) || unsigned(cell.x) >= mColumns || unsigned(cell.y) >= mRows)
        return;
    if (onPointer<BlockData const> empty = data->getBlockSetWithFrequencies().getEmptyBlock())
        mSprites[std::size_t(cell.x)][std::size_t(cell.y)].changeDescriptor(empty->getIdleDescriptor(), 1.0f,
                                                                            AnimatedSprite::kForward);
}

// This layer moves with the board's offset but not with its shake, which renderBoard keeps inside
// its own matrix. The screen-relative part is drawn after the pop and follows neither.
void BlockGameBoardView::renderEffects()
{
    vyglPushMatrix();
    vyglTranslatef(mBoardVisualOffset.x, mBoardVisualOffset.y, 0.0f);
    mLayers[kParticleLayerEffects].render();
    vyglPopMatrix();
    renderScreenRelativeEffects();
}

void BlockGameBoardView::renderScreenRelativeEffects()
{
    mLayers[kParticleLayerScreen].render();
    // Only the front of the queue is drawn; the entries behind it wait their turn.
    if (!mQueue.empty())
        mQueue.front().effect->render();
    renderOverlay();
}

void BlockGameBoardView::renderOverlay()
{
    ns::Ref<Texture2D> overlay = mOverlayTexture.get();
    if (!overlay)
        return;
    vyglColor4f(1.0f, 1.0f, 1.0f, mOverlayAlpha);
    vyglBlendingSet(kVyglBlendingAlpha);
    overlay->drawInRect(cg::makeRect(0, 0, 320, 480));
    // Puts back full opacity, or later draws would fade with the overlay.
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// The order of the calls sets what covers what: background HUD, board, foreground HUD, then
// effects with the overlay on top.
void BlockGameBoardView::render()
{
    if (mHud)
        mHud->renderBackgroundHud();
    vyglPushMatrix();
    vyglTranslatef(mBoardVisualOffset.x, mBoardVisualOffset.y, 0.0f);
    renderBoard();
    vyglPopMatrix();
    if (mHud)
        mHud->renderForegroundHud();
    renderEffects();
}
