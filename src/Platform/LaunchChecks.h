#pragma once
// What the program checks before the application starts, so that a bad set-up ends at once
// with one clear message instead of a half-working game: a display for the window, a
// complete resources folder, per-user folders that can hold saves, a safe service address.
// An unknown audio driver only warns and falls back to the default.

#include <string>

// The one message that stops the launch, or "" when it may go on. `windowed`: a window will
// be opened (a state-folder problem is then also shown in a dialog).
[[nodiscard]] std::string launchProblem(bool windowed);

// The warning about QUELM_AUDIO_DRIVER ("" when it is unset or known); an unknown one is
// removed from the environment, so the default driver is used.
[[nodiscard]] std::string checkAudioDriver();
