#pragma once
// The loading screen's panel, as the shell builds it on the main thread: a help tip of the
// current game mode ("Academy Tip"), a spinner and, once loading is over, "Click to Continue",
// shown as a modal over the game without pausing it. An invisible button over the whole panel
// passes the tap to the loading screen's observer.
//
// Panels are kept by the loading screen they belong to; the loading screen itself is never
// touched on the main thread (it lives on the game thread and may be gone by then).

#include "Game/LoadingState/LoadingScreenHost.h"

#include <memory>

class LoadingScreenObserver;

class LoadingPanel
{
public:
    // Posts the construction of the panel for `screen`.
    static void show(LoadingScreen const* screen, std::shared_ptr<LoadingScreenObserver> observer);
    // Posts: "Click to Continue" fades in over 1 s, the spinner stops, the button is enabled.
    static void loaded(LoadingScreen const* screen);
    // Posts: the panel's popping is unlocked and the shell lets go of it.
    static void release(LoadingScreen const* screen);
    // The game the panels belong to is gone: every panel is unlocked and let go (main thread).
    static void releaseAll();
    // Number of panels held (tests).
    static size_t count();
};
