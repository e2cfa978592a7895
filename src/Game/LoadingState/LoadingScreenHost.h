#pragma once
// What the loading screen needs of the application shell and the map: recognising the map
// state, the restore-under-the-main-menu flag, the panel ("Academy Tip", the spinner, "Tap to
// Continue" and the invisible tap button, built on the main thread) and the final pop of the
// panel's modal controller. The shell installs its implementation at launch; until then (and
// in tests) no panel is shown and a state is handed over as soon as loading is over.
//
// The panel's tap button calls LoadingScreenObserver::onDismiss; the observer is detached
// before the loading screen goes, so a late tap reaches nothing.

class ComponentContainer;
class LoadingScreen;

class LoadingScreenHost
{
public:
    virtual ~LoadingScreenHost() = default;

    // True when the state holds the map model (no panel for the map state).
    virtual bool isMapState(ComponentContainer& state) { return false; }
    // True while a saved game whose main menu was showing is being restored.
    virtual bool isLoadingMainMenu() { return false; }
    // Posts the panel's construction to the main thread and shows it as a modal controller
    // without pausing the game; false when no panel can be shown.
    virtual bool showPanel(LoadingScreen& screen) { return false; }
    // Loading is over: fade "Click to Continue" in over 1 s, stop the spinner and enable the
    // button (posted after the construction).
    virtual void onLoaded(LoadingScreen& screen) {}
    // The hand-over: unlock the controller's popping and release it.
    virtual void releasePanel(LoadingScreen& screen) {}
    // FrontController unpauseGameAndPopModalController (posted to the main thread).
    virtual void unpauseGameAndPopModalController() {}

    // True on the fixed-step clock: loading is then waited for within the tick that sees it
    // queued, so a scripted run reaches "Click to Continue" on the same frame every time.
    virtual bool loadsWithinOneTick() { return false; }
    static LoadingScreenHost& current();
    // Installs `host` (not owned; null restores the default). Call before the game thread runs.
    static void install(LoadingScreenHost* host);
};
