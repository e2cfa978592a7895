#pragma once
// Receiver of the panel's tap (on the main thread). Its back pointer to the loading screen is
// cleared at the hand-over, under its lock, so a tap after that does nothing.

#include <memory>
#include <mutex>

class LoadingScreen;

class LoadingScreenObserver
{
public:
    explicit LoadingScreenObserver(LoadingScreen* screen) : mLoadingScreen(screen) {}

    // The tap button's action.
    void onDismiss();
    void detach();

private:
    std::mutex mMutex;
    LoadingScreen* mLoadingScreen;
};
