#pragma once
// Loses the game when a column stays full for a grace time (top option) or a countdown runs out
// (time option); a clock ticks faster as either end nears, and "Hurry!" shows below 15 % time.
// A player who cannot lose is rescued instead (two rows cleared, or the clock reset) with a
// dialog each time.

#include "Game/BlockGame/Policies/IGameOverPolicy.h"

#include <string>

class ITurnPolicy;

class TimeAndTopOptionsGameOver : public IGameOverPolicy
{
public:
    TimeAndTopOptionsGameOver(ITurnPolicy* turn, signed char topOption, signed char timeOption, float topGraceTime,
                              float gameTime, bool canPlayerLose);

    void tick(float dt, onPointer<BlockGameData> data, onPointer<BlockGameView> view) override;
    bool areRefreshesAllowed(onPointer<BlockGameData> data) const override;
    void serialize(ISerializer* s) override;
    GameOverState nviIsGameOver(onPointer<BlockGameData> data) override;

    float getTimeLeftForGame() const { return mTimeLeft; }
    float getTopCountdown() const { return mTopCountdown; }
    float getTimeToNextTickTock() const;
    float getTimeToNextClockSound() const { return mTimeToNextClockSound; }
    unsigned int getClockSoundIndex() const { return mClockSoundIndex; }
    bool hasDisplayedTimeNotice() const { return mTimeNoticeShown; }
    ITurnPolicy* getTurnPolicy() const { return mTurnPolicy; }
    bool hasTopOption() const { return mTopOption; }
    bool hasTimeOption() const { return mTimeOption; }
    bool canPlayerLose() const { return mCanPlayerLose; }
    float getTopGraceTime() const { return mTopGraceTime; }
    float getTotalGameTime() const { return mTotalGameTime; }

    // Shows a rescue dialog over the paused game (text, button); set by the application shell.
    using DialogPresenter = void (*)(std::string const& text, std::string const& button);
    static void setDialogPresenter(DialogPresenter presenter) { sDialogPresenter = presenter; }

private:
    void checkIfTopRowIsCleared(BlockGameData& data);
    float timeFraction() const;

    ITurnPolicy* mTurnPolicy;
    bool mTimeNoticeShown = false;
    float mTotalGameTime;
    bool mTopOption;
    bool mTimeOption;
    float mGameTime;
    float mTimeLeft;
    float mTopGraceTime;
    float mTopCountdown = 0.0f;
    bool mCanPlayerLose;
    unsigned int mClockSoundIndex = 1;
    float mTimeToNextClockSound = 0.0f;
    static inline DialogPresenter sDialogPresenter = nullptr;
};
