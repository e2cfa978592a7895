#pragma once
// The Smith's board view: the rising board with one counter per resource the blueprint asks
// for (collected/goal, also where that resource's orbs fly) and the build timer at the top.

#include "Game/BlockGame/View/BlockGameBoardView.h"
#include "Game/Character/ResourceInventory.h"
#include "Graphics/Sprite/AnimatedSprite.h"

#include <string>
#include <vector>

class IScorePolicy;
class SmithingGameTurnPolicy;
class TimeAndTopOptionsGameOver;

class SmithingGameView : public BlockGameBoardView
{
public:
    static inline onRTTI s_RTTI{"SmithingGameView", &BlockGameBoardView::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    SmithingGameView(onVector2 position, int blockSize, int blockSpacing, onPointer<AnimationDescriptor> timerAnimation,
                     onPointer<SmithingGameTurnPolicy> turnPolicy, onPointer<TimeAndTopOptionsGameOver> gameOverPolicy,
                     onPointer<IScorePolicy> scorePolicy, bool showPauseButton,
                     std::vector<char const*> const& popSounds);
    ~SmithingGameView() override;

    // The board's frame inside a portrait 2D drawing scope.
    void render() override;
    void renderBackgroundHud(float alpha) override;
    void renderForegroundHud(float alpha) override;

    // Layout and texts, on plain numbers.
    // Centres of n goal counters on a screen of width W: (left + half x (2k + 1), 60).
    static std::vector<onVector2> counterCentres(unsigned int n, float screenWidth);
    // Indexes (among the first five of the set) of the block types with a whole-number goal.
    static std::vector<unsigned int> goalSlotsFor(std::vector<onPointer<BlockData const>> const& blockSet,
                                                  ResourceInventory const& goal);
    // "/%d" of the goal as a whole number.
    static std::string goalSuffix(float goal);
    // The timer's text for the seconds left ("%.0f") into a caller's buffer of 25 characters.
    static void formatTimer(float secondsLeft, char (&buffer)[25]);
    static onVector2 timerIconTopLeft(float screenWidth) { return onVector2(screenWidth * 0.5f - 10.0f, 20.0f); }

    std::vector<unsigned int> const& getGoalSlots() const { return mGoalSlots; }
    int getHudFont() const { return mHudFont; }

protected:
    void nviInitializeWithComponents() override;

private:
    void renderHudStats();
    void generateHudPositions(std::vector<onPointer<BlockData const>> const& blockSet);

    onPointer<SmithingGameTurnPolicy> mSmithingTurnPolicy;
    onPointer<TimeAndTopOptionsGameOver> mGameOverPolicy;
    int mHudFont = -1;
    AnimatedSprite mTimerIcon;
    onPointer<AnimationDescriptor> mTimerAnimation;
    onPointer<IScorePolicy> mScorePolicy;
    std::vector<unsigned int> mGoalSlots;
};
