/*
 * Decides whether a game is lost because a column stayed full or the time ran out. tick advances
 * the countdowns and plays the clock sounds, and nviIsGameOver judges the result. mTopCountdown
 * carries the state of the top alarm: 0 means none, a positive value is the grace time left, and a
 * negative one means it has run out. checkIfTopRowIsCleared starts and cancels that alarm and is
 * called from both methods.
 */
#include "Game/BlockGame/Policies/TimeAndTopOptionsGameOver.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameSounds.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Kernel/IO/ISerializer.h"

namespace {

char const* const kClockSounds[] = {"sfx_clock_tick", "sfx_clock_tock"};
// Share of the total time below which the hurry begins: in a 60 second game, under 9 seconds.
constexpr float kHurryFraction = 0.15f;

} // namespace

TimeAndTopOptionsGameOver::TimeAndTopOptionsGameOver(ITurnPolicy* turn, signed char topOption, signed char timeOption,
                                                     float topGraceTime, float gameTime, bool canPlayerLose)
    : mTurnPolicy(turn), mTotalGameTime(gameTime), mTopOption(topOption != 0), mTimeOption(timeOption != 0),
      mGameTime(gameTime), mTimeLeft(gameTime), mTopGraceTime(topGraceTime), mCanPlayerLose(canPlayerLose)
{}

float TimeAndTopOptionsGameOver::timeFraction() const
{
    // A game time of 0 (a blueprint without a time) counts as no time left rather than 0 / 0.
    return mTotalGameTime > 0.0f ? mTimeLeft / mTotalGameTime : 0.0f;
}

// Gives the pause before the next clock sound, or 0 for silence; the top alarm goes before the
// game clock. With half the grace time left the pause is 0.025 + 0.5 x 0.25 = 0.15 s; with a tenth
// of the game time left it is 0.4 + 0.1 x 0.75 = 0.475 s.
float TimeAndTopOptionsGameOver::getTimeToNextTickTock() const
{
    if (mTopOption && mTopCountdown > 0.0f && mTopGraceTime > 0.0f)
        return 0.025f + (mTopCountdown / mTopGraceTime) * 0.25f;
    if (mTimeOption && timeFraction() < kHurryFraction)
        return 0.4f + timeFraction() * 0.75f;
    return 0.0f;
}

void TimeAndTopOptionsGameOver::checkIfTopRowIsCleared(BlockGameData& data)
{
    bool toppedOut = false;
    // Columns are judged only when no chain is counted. During a chain toppedOut stays false,
    // which also cancels a running alarm.
    if (data.getChainLength() == 0 && data.getClearedChainLength() == 0.0f) {
        for (int c = 0; c < data.getNumBoardColumns(); ++c) {
            if (data.isColumnFullAndMovable(c)) {
                toppedOut = true;
                data.setColumnNeedsAttention(c, true);
            }
        }
    }
    // Only a countdown of exactly 0 starts the alarm, so one that is running or has expired is not
    // restarted while the column stays full.
    if (toppedOut && mTopCountdown == 0.0f) {
        mTopCountdown = mTopGraceTime;
        data.stopRefreshingBlocks(mTopGraceTime);
        mTimeToNextClockSound = getTimeToNextTickTock();
    } else if (!toppedOut && mTopCountdown != 0.0f) {
        mTopCountdown = 0.0f;
        data.stopRefreshingBlocks(0.0f);
    }
}

void TimeAndTopOptionsGameOver::tick(float dt, onPointer<BlockGameData> data, onPointer<BlockGameView> view)
{
    if (mTimeToNextClockSound != 0.0f) {
        mTimeToNextClockSound -= dt;
        if (mTimeToNextClockSound < 0.0f) {
            // The index starts at 1, so the first sound played is entry 0, and the two then
            // alternate.
            mClockSoundIndex = (mClockSoundIndex + 1) % 2;
            playBlockGameSound(kClockSounds[mClockSoundIndex]);
            mTimeToNextClockSound = getTimeToNextTickTock();
        }
    }
    if (mTimeOption) {
        mTimeLeft -= dt;
        if (mTimeLeft < 0.0f) {
            mTimeLeft = 0.0f;
        } else if (timeFraction() < kHurryFraction && !mTimeNoticeShown) {
            if (view)
                view->queueFullscreenTextNotice("Hurry!", true);
            mTimeNoticeShown = true;
        }
    }
    if (mTopOption) {
        // The check comes first, so an alarm started here already loses this tick's dt. Once below
        // 0 the countdown is left alone and stays negative until the alarm is cancelled.
        checkIfTopRowIsCleared(*data);
        if (mTopCountdown > 0.0f)
            mTopCountdown -= dt;
    }
}

bool TimeAndTopOptionsGameOver::areRefreshesAllowed(onPointer<BlockGameData> data) const
{
    for (int c = 0; c < data->getNumBoardColumns(); ++c)
        if (data->isColumnFullAndMovable(c))
            return false;
    return true;
}

GameOverState TimeAndTopOptionsGameOver::nviIsGameOver(onPointer<BlockGameData> data)
{
    // Checked again so that a column freed since the last tick cancels the alarm before it is
    // judged.
    if (mTopOption)
        checkIfTopRowIsCleared(*data);
    bool const toppedOutTooLong = mTopOption && mTopCountdown < 0.0f;
    bool const outOfTime = mTimeOption && mTimeLeft <= 0.0f;
    if (mCanPlayerLose)
        return (toppedOutTooLong || outOfTime) ? kGameLost : kGameNotOver;
    // The countdown is not reset here; checkIfTopRowIsCleared does that once it finds no full
    // column. If both limits are passed, the top rescue comes first and the clock is left for a
    // later call.
    if (toppedOutTooLong) {
        data->destroyTwoRowsOfBlocks();
        if (sDialogPresenter)
            sDialogPresenter("Oops! If the blocks stay at the top too long, you'll lose. Since this is your first time "
                             "we'll clear some for you.",
                             "Continue");
    } else if (outOfTime) {
        mTimeLeft = mTotalGameTime;
        if (sDialogPresenter)
            sDialogPresenter("Oops! If the time runs out, you'll lose. Since this is your first time we'll reset the "
                             "clock.",
                             "Continue");
    }
    return kGameNotOver;
}

// The options, the grace time and mTotalGameTime are not stored, so a loaded game has them from
// the constructor.
void TimeAndTopOptionsGameOver::serialize(ISerializer* s)
{
    s->io("hasDisplayedTimeRunningOutNotice", mTimeNoticeShown);
    s->io("gameTime", mGameTime);
    s->io("timeTilGameOver", mTimeLeft);
    s->io("hitTheTopCounter", mTopCountdown);
}
