#pragma once
// What the program checks before the application starts, so that a bad set-up ends at once
// with one clear message instead of a half-working game: a display for the window, a
// complete resources folder, per-user folders that can hold saves, OpenGL ES, a safe service
// address.
// An unknown audio driver only warns and falls back to the default.

#include <string>

struct LaunchProblem
{
    std::string message; // "" when the launch may go on
    // The player is also told in a window (a state-folder problem when a window would open).
    bool showInWindow = false;
};

// The one problem that stops the launch. `windowed`: a window will be opened.
[[nodiscard]] LaunchProblem launchProblem(bool windowed);

// The terminal line of a problem ("quelm: " first), then, when asked for, the same message in
// a window until the player closes it.
void reportLaunchProblem(LaunchProblem const& problem);

// The warning about QUELM_AUDIO_DRIVER ("" when it is unset or known); an unknown one is
// removed from the environment, so the default driver is used.
[[nodiscard]] std::string checkAudioDriver();
