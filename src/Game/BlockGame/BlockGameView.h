#pragma once
// The board view as the rules engine talks to it: every hook the model, its states, policies and
// controllers call, each doing nothing here, plus the board geometry of the drawing space (rest
// centres of the cells). The board shake only records its values. A game without any view runs
// too: the model then pops and empties cells on its own (see BlockGameModel). The drawing view
// (View/BlockGameBoardView) fills every hook in; the engine never includes it.

#include "GameComponent/IGameComponent.h"
#include "Math/onColor.h"
#include "Math/onVector2.h"
#include "Timeline/NonVisual/ShakableBoard.h"

#include <string>
#include <vector>

class AnimationDescriptor;
class BlockData;
class MatchedBlocks;
class OrbQueuedForPop;
struct OrbDescriptor;
struct PopWispSpiral;

class BlockGameView : public ShakableBoard
{
public:
    static inline onRTTI s_RTTI{"BlockGameView", &ShakableBoard::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    // No cell (-1, -1).
    static inline const onVector2 sInvalidElement{-1.0f, -1.0f};

    // Board geometry: the board's upper-left corner, a block of 46 points and 2 points between.
    static constexpr float kBoardX = 15.0f;
    static constexpr float kBoardY = 79.0f;
    static constexpr float kBlockSize = 46.0f;
    static constexpr float kSpacing = 2.0f;
    static constexpr float kPitch = kBlockSize + kSpacing;

    // Rest centre of a cell: corner + index x pitch + spacing + half pitch (whole points), so
    // (41, 105) for cell (0, 0); rows past the board lie further down.
    static onVector2 restCentreOfCell(int column, int row)
    {
        float const halfPitch = float(int(kPitch) / 2);
        return onVector2(kBoardX + float(column) * kPitch + kSpacing + halfPitch,
                         kBoardY + float(row) * kPitch + kSpacing + halfPitch);
    }
    // The cell under a point: whole pitches from the board's corner; negative quotients give 0.
    static void cellUnderPoint(onVector2 const& p, int& row, int& column)
    {
        float const cx = (p.x - kBoardX) / kPitch;
        float const cy = (p.y - kBoardY) / kPitch;
        column = cx < 0.0f ? 0 : int(cx);
        row = cy < 0.0f ? 0 : int(cy);
    }

    struct Shake
    {
        float duration = 0.0f;
        float intensity = 0.0f;
        float fadeTime = 0.0f;
    };
    void shakeBoard(float duration, float intensity, float fadeTime) override
    {
        mLastShake = Shake{duration, intensity, fadeTime};
        ++mShakeCount;
    }
    Shake getLastShake() const { return mLastShake; }
    int getShakeCount() const { return mShakeCount; }

    // Geometry and sprites.
    virtual onVector2 getGridCellStaticPosition(int column, int row) const { return restCentreOfCell(column, row); }
    virtual onVector2 getBlockCurrentPosition(int column, int row) const { return restCentreOfCell(column, row); }
    virtual void getRowAndColumnForPoint(onVector2 const& p, int& row, int& column) const
    {
        cellUnderPoint(p, row, column);
    }
    virtual void teleportBlockVisualPosition(onVector2 const& /*cell*/, onVector2 const& /*position*/) {}
    virtual void interpolateBlockToPosition(onVector2 const& /*cell*/, onVector2 const& /*position*/,
                                            float /*duration*/)
    {}
    virtual void resetBlockVisualPosition(onVector2 const& /*cell*/) {}
    virtual void swapBlockPositions(onVector2 const& /*a*/, onVector2 const& /*b*/, bool /*animate*/) {}
    virtual void setFocusBlock(onVector2 const& /*cell*/) {}
    virtual void bakeBoardVisualOffsetIntoBlock(onVector2 const& /*cell*/) {}

    // Board events.
    virtual void refreshView() {}
    virtual void onBlockStateChanged(int /*column*/, int /*row*/, bool /*reset*/) {}
    virtual void onBlockStateCopied(onVector2 const& /*from*/, onVector2 const& /*to*/) {}
    virtual void onBlockIsDoneFalling(onVector2 const& /*cell*/) {}
    virtual void onBlockStartPopping(onVector2 const& /*cell*/, float /*timeUntilPop*/) {}
    virtual void onBlockPopped(int /*column*/, int /*row*/) {}
    virtual void onBlocksCleared(MatchedBlocks const& /*matched*/) {}
    virtual void onBoardShifted(onVector2 const& /*offset*/) {}
    virtual void notifyOfOrientation(int /*orientation*/) {}

    // Effects, notices, overlay and sounds.
    // The three effect layers: 0 drawn with the board after the blocks, 1 by the effects pass
    // (translated with a rising board), 2 relative to the screen.
    enum EParticleLayer { kParticleLayerBoard = 0, kParticleLayerEffects = 1, kParticleLayerScreen = 2 };
    virtual void addEffectComponent(onPointer<IGameComponent> /*effect*/, EParticleLayer /*layer*/) {}
    // The unscaled frame time of the view's last tick (effects that ignore slow motion run on it).
    virtual float getMostRecentElapsedTime() const { return 0.0f; }
    // Effects of the class powers: the block pitch, the blocks' drawing angle (radians), and
    // one-shot sprite effects on a cell (angle in radians; blending 1 additive, 2 alpha).
    virtual float getBlockSizeInPixels(bool withSpacing) const { return withSpacing ? kPitch : kBlockSize; }
    virtual float getBlockVisualAngle() const { return 0.0f; }
    virtual void drawBlockAsEmpty(onVector2 const& /*cell*/) {}
    virtual void addOneShotSpriteEffect(onVector2 const& /*cell*/,
                                        onPointer<AnimationDescriptor const> const& /*animation*/, float /*scale*/,
                                        float /*angle*/, onPointer<AnimationDescriptor const> const& /*mask*/,
                                        onColor const& /*colour*/, int /*blending*/, bool /*followsBlock*/,
                                        EParticleLayer /*layer*/)
    {}

    // The class mini-games' displays, shown by the view over the board: the sorcerer's tap-to-pop
    // and the illusionist's drag-to-swap display with the time left as a fraction, the fraction
    // each playing tick, the display shown before given back, and the ripple of a dropped block.
    virtual void showTapToPopHud(float /*fraction*/, float /*fadeTime*/) {}
    virtual void showDragToSwapHud(float /*fraction*/, float /*fadeTime*/) {}
    virtual void setMiniGameHudProgress(float /*fraction*/) {}
    virtual void endMiniGameHud(float /*fadeTime*/) {}
    virtual void onMiniGameBlockDropped(onVector2 const& /*cell*/) {}

    virtual bool shouldPauseForEffects() const { return false; }
    virtual bool areAnyEffectsPlaying() const { return false; }
    virtual void queueFullscreenTextNotice(std::string const& /*text*/, bool /*wait*/) {}
    virtual float getOverlayAlpha() const { return mOverlayAlpha; }
    virtual void setOverlayAlpha(float alpha) { mOverlayAlpha = alpha; }
    virtual void restoreBlockPopSounds() {}
    virtual void playBlockPopSound(int /*column*/, int /*row*/) {}
    // Pop presentation: the spiral of wisps, the shattering and the pop animation of a cell.
    virtual void addPopWisps(onVector2 const& /*cell*/, PopWispSpiral const& /*spiral*/) {}
    virtual void shatterBlock(int /*column*/, int /*row*/, onVector2 const& /*impulse*/) {}
    virtual void addPopAnimation(onVector2 const& /*cell*/, onPointer<AnimationDescriptor const> const& /*animation*/,
                                 float /*scale*/)
    {}
    virtual void changeBlockPopSounds(std::vector<char const*> const& /*sounds*/) {}

    // The orbs the score policy queues on matched blocks, flying to the display's "score"
    // counter or to the block type's resource counter when the block pops: their look (orb,
    // glow and motion blur) and what they credit on arrival.
    static OrbQueuedForPop createScoreOrb(float value, float chainLength);
    static OrbQueuedForPop createResourceOrb(onPointer<BlockData const> const& blockType, float amount);
    static OrbDescriptor getResourceOrbDescriptor(onPointer<BlockData const> const& blockType);

    // Touch handling of ordinary play (drag, swap, taps, two-finger swipe).
    virtual void resetAllChosenBlocks() {}
    virtual void chooseBlockAt(onVector2 const& /*p*/) {}
    virtual bool isPlayerMovingABlock() const { return false; }
    virtual void moveChosenBlockTo(onVector2 const& /*p*/) {}
    virtual void singleTapBlockAt(onVector2 const& /*p*/) {}
    virtual void doubleTapBlockAt(onVector2 const& /*p*/) {}
    virtual void swipeStartedAt(onVector2 const& /*p1*/, onVector2 const& /*p2*/) {}
    virtual void swipeMovedTo(onVector2 const& /*p1*/, onVector2 const& /*p2*/) {}
    virtual onVector2 getPauseButtonLocation() const { return onVector2(-100.0f, -100.0f); }
    virtual onVector2 getPauseButtonDimensions() const { return onVector2(0.0f, 0.0f); }

private:
    Shake mLastShake;
    int mShakeCount = 0;
    float mOverlayAlpha = 0.0f;
};

// The rising board's view as the engine sees it: the visual offset the rising refresh policy
// sets. The drawing view derives from it for every board (a board that never rises keeps the
// offset at zero).
class BlockGameScrollableView : public BlockGameView
{
public:
    static inline onRTTI s_RTTI{"BlockGameScrollableView", &BlockGameView::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    virtual void onVisualOffsetChanged(onVector2 const& offset) { mVisualOffset = offset; }
    onVector2 const& getBoardOffset() const { return mVisualOffset; }

private:
    onVector2 mVisualOffset;
};
