#pragma once
// Decides which passes of the game thread draw a frame, and how long the thread may rest
// between passes while the picture changes slowly.
//
// After each tick the game says how long a frame drawn now stays right (its
// secondsBetweenFrames): 0 draws every pass (paced by the display); a slow change (a map's
// pulsing glows) draws once that many seconds have passed since the last frame; a still
// picture is drawn once, and not again while it stays still. Input, a frame asked for from
// outside (the ticker strip moved) or a call run on the thread draws at once, whatever the
// spacing, and so does the first pass after one that needed every frame (its end is drawn
// at once). Between frames of a slow change the thread still ticks often enough that the clock
// never shortens a frame time (it keeps them within Clock::kMaxFrameTime), so what is drawn
// at a given moment is what every-pass drawing would show at that moment.
//
// Times are seconds of the game's clock (the real clock, or the lockstep clock of fixed-step
// runs). Used by the game thread only.

class FramePacer
{
public:
    // Longest time from one pass's tick to the next while a change runs slowly: within the
    // clock's largest frame time, with room for a late wake-up.
    static constexpr double kLongestTickGap = 0.025;

    // After a tick at `now`: whether this pass draws. `secondsBetweenFrames` is the game's;
    // `urgent` means input arrived or a frame was asked for.
    bool shouldDraw(double now, float secondsBetweenFrames, bool urgent);
    // After the pass: how long the thread may rest from `now` before the next pass is needed
    // (its frame is due, or the clock's frame time would be cut short), while a slow change
    // runs; 0 otherwise (no rest of the pacer's own).
    double restAfter(double now) const;

private:
    bool isSlowChange() const;

    double mLastPass = 0.0;
    double mLastDrawn = 0.0;
    bool mHasDrawn = false;
    float mSpacing = 0.0f;
    // The still picture on screen was drawn: nothing to draw until it changes.
    bool mStillDrawn = false;
};
