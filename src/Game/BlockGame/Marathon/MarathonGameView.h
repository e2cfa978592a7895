#pragma once
// The Mine's board view: the rising board with the Mine's heads-up display: the crystal score
// counter above the middle of a row of five resource counters (the first five block types of
// the board, the Mine's resource blocks), each an anchor the score and resource orbs fly to,
// and the experience bar. Built by the Mine's state factory ahead of the model; everything else
// a board view does is the base's. Game thread.

#include "Game/BlockGame/View/BlockGameBoardView.h"

#include <string>
#include <vector>

class AnimationDescriptor;
class BlockData;
class IBlockRefreshPolicy;
class IOrientationPolicy;
class IScorePolicy;

class MarathonGameView : public BlockGameBoardView
{
public:
    static inline onRTTI s_RTTI{"MarathonGameView", &BlockGameBoardView::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    MarathonGameView(onVector2 position, int blockSize, int blockSpacing,
                     onPointer<AnimationDescriptor const> crystalIcon, onPointer<IScorePolicy> scorePolicy,
                     onPointer<IBlockRefreshPolicy> refreshPolicy, onPointer<IOrientationPolicy> orientationPolicy,
                     bool isPauseButtonEnabled, std::vector<char const*> const& popSounds);
    ~MarathonGameView() override;

    // Where the display's parts go on a screen `screenWidth` points wide (320 on the phone).
    struct HudSpot
    {
        std::string key; // value key and orb anchor
        onVector2 position;
    };
    static std::vector<HudSpot> hudPositions(std::vector<onPointer<BlockData const>> const& blocks, float screenWidth);
    static onVector2 experienceBarPosition(float screenWidth) { return {screenWidth * 0.5f + 5.0f, 100.0f}; }

    // Lays out the counters and anchors for the board's block list.
    void generateHudPositions(std::vector<onPointer<BlockData const>> const& blocks);
    // The whole display: the font, the counters and anchors of the board's blocks, the bar, and
    // the values so far. Runs once, at the first frame.
    void buildHud();
    bool isHudBuilt() const { return mHudBuilt; }

    void render() override;
    void renderBackgroundHud(float) override {}
    void renderForegroundHud(float alpha) override { renderHudHelpers(alpha, true); }

    int getHudFontId() const { return mHudFontId; }
    std::vector<std::string> const& getHudKeys() const { return mHudKeys; }
    bool hasHudWidget(std::string const& key) const;
    bool hasOrbAnchor(std::string const& key) const;

protected:
    bool nviTick(float dt) override { return BlockGameBoardView::nviTick(dt); }
    void nviInitializeWithComponents() override;

private:
    void addCounter(std::string const& key, onVector2 const& position, Asset<Texture2D> icon,
                    UiWidgetIconWithText::TextAnchorSide side);

    onPointer<IScorePolicy> mScorePolicy;
    onPointer<IBlockRefreshPolicy> mRefreshPolicy;
    onPointer<IOrientationPolicy> mOrientationPolicy;
    int mHudFontId = -1;
    bool mHudBuilt = false;
    onPointer<AnimationDescriptor const> mCrystalIconDescriptor;
    std::vector<std::string> mHudKeys;
};
