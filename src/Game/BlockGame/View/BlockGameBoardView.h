#pragma once
// The visible side of one block game. The rules engine knows the board view only through the
// face it owns (BlockGameView: the hooks the model, its states, policies and controllers call,
// no drawing); this class fills that face in. It keeps a sprite and a visual position for
// every cell, turns screen points into cells, turns the blocks with the device, counts down
// the pop animations and tells the model when one has ended, slides and swaps block sprites,
// follows the player's drag, hosts three effect layers and a queue of full-screen effects, the
// heads-up display and its widgets, presents pops (sounds, shatter, chain texts, orbs) and
// saves its effects with the game. It listens to the board data's "multiplier".
//
// The mode views derive from it and draw the frame (render). Everything runs on the game
// thread. Rising boards (the Mine, the Smith) shift the drawing by the visual offset the
// rising refresh policy sets.

#include "Assets/Asset.h"
#include "Audio/SoundEffect.h"
#include "Common/onSdbmHashedString.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Generic/OrbQueuedForPop.h"
#include "Game/BlockGame/IBlockGameDataListener.h"
#include "Game/BlockGame/View/BlockInterpolationController.h"
#include "Game/BlockGame/View/GlowingButtonUIWidget.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "Game/BlockGame/View/UiGameHudWidget.h"
#include "GameComponent/ComponentContainer.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Sprite/AnimatedSprite.h"

#include <map>
#include <string>
#include <vector>

class BlockData;
class BlockGameData;
class BlockGameModel;
class BlockInstance;

class BlockGameBoardView : public BlockGameScrollableView, public IBlockGameDataListener
{
public:
    static inline onRTTI s_RTTI{"BlockGameBoardView", &BlockGameScrollableView::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    struct QueuedEffect
    {
        onPointer<IGameComponent> effect;
        bool waitForEffect = false;
    };

    BlockGameBoardView(onVector2 boardPosition, int blockSize, int blockSpacing, bool pauseButtonShown,
                       onVector2 const& pauseButtonPosition, std::vector<char const*> const& popSoundNames,
                       bool chainTextShown);
    ~BlockGameBoardView() override;

    // Board geometry.
    float getBlockSizeInPixels(bool withSpacing) const override
    {
        return float(withSpacing ? mBlockSize + mBlockSpacing : mBlockSize);
    }
    onVector2 getGridCellStaticPosition(int column, int row) const override;
    void getRowAndColumnUnderPoint(onVector2 const& point, unsigned& row, unsigned& column) const;
    void getRowAndColumnForPoint(onVector2 const& p, int& row, int& column) const override;
    virtual onVector2 getBoardUpperLeftPointAsSeenByPlayer() const { return mBoardUpperLeftSeen; }
    onVector2 getBlockCurrentPosition(int column, int row) const override;
    onVector2& getBlockCurrentPosition(onVector2 const& cell);
    void unsafeSetBlockVisualPosition(onVector2 const& cell, onVector2 const& position);
    virtual onVector2 getFinalScreenPositionForBlock(onVector2 const& cell) const;
    float getBlockVisualAngle() const override;
    onVector2 const& getFocusBlock() const { return mFocusBlock; }
    void setFocusBlock(onVector2 const& cell) override { mFocusBlock = cell; }
    float getMostRecentElapsedTime() const override { return mMostRecentElapsedTime; }
    bool isPlayerMovingABlock() const override { return mChosenCell != sInvalidElement; }
    void resetAllBlockScalesToNormal(BlockGameData& data);
    unsigned getNumColumns() const { return mColumns; }
    unsigned getNumRows() const { return mRows; }
    AnimatedSprite const& getSprite(int column, int row) const
    {
        return mSprites[std::size_t(column)][std::size_t(row)];
    }
    float getPopAnimationTimeLeft(int column, int row) const
    {
        return mPopTimeLeft[std::size_t(column)][std::size_t(row)];
    }
    float getRotationProgress() const { return mRotationProgress; }
    float getRotationTargetAngle() const { return mRotationTargetAngle; }
    onVector2 const& getChosenCell() const { return mChosenCell; }
    onVector2 const& getTargetElementCell() const { return mTargetElement; }

    // Orientation and the per-frame tick.
    void notifyOfOrientation(int orientation) override;
    void tickBlocksForOrientation(float dt, BlockGameModel* model);
    void refreshView() override;
    void serialize(ISerializer* serializer) override;

    // Drawing.
    virtual void renderBoard();
    void renderDecoratedBlock(int column, int row, BlockGameData& data);
    // Where and how one block is drawn this frame (attention jitter drawn once per frame).
    struct BlockPose
    {
        onVector2 position;
        float scale = 1.0f;
        float angle = 0.0f; // degrees
        float grey = 1.0f;
    };
    enum BlockPass { kBlockPicture, kBlockLights };
    BlockPose poseOf(int column, int row, BlockInstance const& block) const;
    void renderDecoratedBlockPass(int column, int row, BlockGameData& data, BlockPose const& pose, BlockPass pass);
    void renderBlockNoEffects(int column, int row, BlockInstance const& block, onVector2 const& centre);
    void drawBlockAsEmpty(onVector2 const& cell) override;
    virtual void renderEffects();
    void renderScreenRelativeEffects();
    virtual void renderOverlay();
    virtual void renderBackgroundHud(float /*alpha*/) {}
    virtual void renderForegroundHud(float alpha) { renderHudHelpers(alpha, true); }
    // The whole frame in the board's order: HUD background, board, HUD foreground, effects.
    void render() override;

    // Block motion.
    int findBlockInterpolationIndex(int column, int row) const;
    void removeBlockInterpolation(int column, int row);
    void interpolateBlockToPosition(onVector2 const& cell, onVector2 const& target, float duration) override;
    void swapBlockPositions(onVector2 const& a, onVector2 const& b, bool animate) override;
    void teleportBlockVisualPosition(onVector2 const& cell, onVector2 const& position) override;
    void resetBlockVisualPosition(onVector2 const& cell) override;
    void tickInterpolatingBlocks(float dt);
    void onBlockStateChanged(int column, int row, bool dropSlide) override;
    void onBlockStateCopied(onVector2 const& from, onVector2 const& to) override;
    void onBlockIsDoneFalling(onVector2 const& cell) override;
    std::size_t getRunningSlideCount() const { return mSlides.size(); }

    // Dragging, swapping and tapping.
    void chooseBlockAt(onVector2 const& point) override;
    void moveChosenBlockTo(onVector2 const& point) override;
    void returnTargetElementToCell();
    void resetAllChosenBlocks() override;
    void setNeighborBlocksForDockEffect(BlockGameData& data, onVector2 const& cell);
    void onBlockFinishedMoving();
    void singleTapBlockAt(onVector2 const& point) override;
    void doubleTapBlockAt(onVector2 const& point) override;
    void swipeStartedAt(onVector2 const& first, onVector2 const& second) override;
    void swipeMovedTo(onVector2 const& first, onVector2 const& second) override;
    onVector2 getDragAxis() const;

    // Rising board.
    void onVisualOffsetChanged(onVector2 const& offset) override;
    void bakeBoardVisualOffsetIntoBlock(onVector2 const& cell) override;
    void onBoardShifted(onVector2 const& shiftInCells) override;

    // Effects, the full-screen queue, shake, overlay, particle gravity.
    void addEffectComponent(onPointer<IGameComponent> effect, EParticleLayer layer) override;
    void addOneShotSpriteEffect(onVector2 const& cell, onPointer<AnimationDescriptor const> const& animation,
                                float scale, float angle, onPointer<AnimationDescriptor const> const& mask,
                                onColor const& colour, int blending, bool followsBlock, EParticleLayer layer) override;
    void queueFullscreenEffect(onPointer<IGameComponent> effect, bool waitForEffect);
    void queueFullscreenTextNotice(std::string const& text, bool waitForEffect) override;
    bool shouldPauseForEffects() const override;
    bool areAnyEffectsPlaying() const override;
    void shakeBoard(float duration, float intensity, float fadeTime) override;
    float getShakeRemainingTime() const { return mShakeRemaining; }
    onVector2 getShakeOffset() const;
    onVector2 getGravityVectorForParticles() const;
    void updateParticleGravityDirection(float angle);
    ComponentContainer& getEffectLayer(EParticleLayer layer) { return mLayers[layer]; }
    std::size_t getQueuedEffectCount() const { return mQueue.size(); }

    // Pop presentation.
    void onBlockStartPopping(onVector2 const& cell, float timeUntilPop) override;
    void onBlockPopped(int column, int row) override;
    void playBlockPopSound(int column, int row) override;
    void changeBlockPopSounds(std::vector<char const*> const& names) override;
    void restoreBlockPopSounds() override;
    void shatterBlock(int column, int row, onVector2 const& impulse) override;
    void addPopWisps(onVector2 const& cell, PopWispSpiral const& spiral) override;
    void addPopAnimation(onVector2 const& cell, onPointer<AnimationDescriptor const> const& animation,
                         float scale) override;
    void removePoppingWispFor(int column, int row);
    void onBlocksCleared(MatchedBlocks const& matches) override;
    void onValueChanged(onSdbmHashedString const& key, float oldValue, float newValue) override;
    // The chain text of one match: "x%d" with k + 1 for chain length k, none for 0.
    static std::string chainTextFor(float chainLength);
    int getMultiplierFontId() const { return mMultiplierFont; }

    // Orbs.
    void setOrbAnchorPoint(std::string const& name, onVector2 const& point);
    void addOrbAnchorPoint(std::string const& name, onVector2 const& point) { setOrbAnchorPoint(name, point); }
    bool createQueuedOrb(OrbQueuedForPop const& orb, onVector2 const& start);
    void spawnOnPoppedOrbs(BlockInstance& block, int column, int row);
    // Start points of k launched orbs around P (the last is taken first).
    static std::vector<onVector2> orbStartPoints(onVector2 const& p, unsigned k, float blockSize);

    // HUD hosting.
    onPointer<IBlockGameHud> setHud(onPointer<IBlockGameHud> hud, float transitionTime);
    onPointer<IBlockGameHud> getHud() const { return mHud; }
    void addHudWidget(char const* key, onPointer<UiGameHudWidget> widget);
    // The widget registered under a value key, or empty.
    onPointer<UiGameHudWidget> getHudWidget(char const* key) const;
    // The class mini-games' displays (see Huds/).
    void showTapToPopHud(float fraction, float fadeTime) override;
    void showDragToSwapHud(float fraction, float fadeTime) override;
    void setMiniGameHudProgress(float fraction) override;
    void endMiniGameHud(float fadeTime) override;
    void onMiniGameBlockDropped(onVector2 const& cell) override;
    void renderHudHelpers(float alpha, bool showPauseButton);
    onVector2 getPauseButtonLocation() const override { return mPauseButton.getUpperLeft(); }
    onVector2 getPauseButtonDimensions() const override;
    float getOverlayAlpha() const override { return mOverlayAlpha; }
    void setOverlayAlpha(float alpha) override { mOverlayAlpha = alpha; }

protected:
    bool nviTick(float dt) override;
    void initializeWithComponents() override;
    virtual void nviInitializeWithComponents() {}
    virtual void nviTickGameSpecificComponents(float) {}
    virtual void nviOnWildBlockPopped(int, int, onPointer<BlockData const>) {}

    // The sibling model, or null.
    BlockGameModel* findModel() const;
    BlockGameData* findData() const;

    float mShakeRemaining = 0.0f;
    float mShakeDuration = 0.0f;
    float mShakeFadeTime = 0.0f;
    float mShakeIntensity = 0.0f;
    Asset<Texture2D> mResourceIconPulse;
    onPointer<IBlockGameHud> mHud;
    // The display a mini-game replaced, given back when it ends.
    onPointer<IBlockGameHud> mHudBeforeMiniGame;
    unsigned mRows = 0;
    unsigned mColumns = 0;
    int mBlockSize;
    int mBlockSpacing;
    bool mPauseButtonShown;
    bool mChainTextShown;
    std::vector<onPointer<BlockInterpolationControllerGroup>> mSlides;
    std::vector<std::vector<onVector2>> mPositions;
    std::vector<std::vector<AnimatedSprite>> mSprites;
    std::vector<std::vector<float>> mPopTimeLeft;
    onVector2 mBoardPosition;
    onVector2 mChosenCell = sInvalidElement;
    onVector2 mTargetElement = sInvalidElement;
    onVector2 mDragReference;
    onVector2 mFocusBlock = sInvalidElement;
    onVector2 mSwipeStart1;
    onVector2 mSwipeStart2;
    ComponentContainer mLayers[3];
    std::vector<QueuedEffect> mQueue;
    Asset<Texture2D> mOrbTextures[3];
    Asset<Texture2D> mOverlayTexture;
    float mOverlayAlpha = 0.0f;
    float mMostRecentElapsedTime = 0.0f;
    float mMostRecentViewElapsedTime = 0.0f;
    float mRotationStartAngle = 0.0f;
    float mRotationProgress = 0.0f;
    float mRotationTargetAngle = 0.0f;
    int mDeviceOrientation = 1;
    int mMultiplierFont = -1;
    bool mMultiplierRaised = false;
    std::vector<char const*> mOwnPopSoundNames;
    std::vector<Asset<SoundEffect>> mCurrentPopSounds;
    Asset<SoundEffect> mRotationSound;
    std::map<onSdbmHashedString, onVector2> mOrbAnchors;
    std::map<onSdbmHashedString, onPointer<UiGameHudWidget>> mHudWidgets;
    GlowingButtonUIWidget mPauseButton;
    // Upper-left point of the board as the player sees it: board position + visual offset.
    onVector2 mBoardUpperLeftSeen;
    onVector2 mBoardVisualOffset;
    std::vector<BlockPose> mPoses; // this frame's poses, [column * rows + row]
};
