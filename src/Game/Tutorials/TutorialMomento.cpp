/*
 * Copies the front controller's state into the snapshot and wakes the flow's thread when a value
 * differs. The thread reference has its own mutex, so the flow can note its thread without the
 * snapshot lock, and the wake-up comes after that lock is released.
 */
#include "Game/Tutorials/TutorialMomento.h"

#include "Host/UIKit/ViewController.h"
#include "Platform/FrontController.h"

void TutorialMomento::sync()
{
    ns::Ref<ui::ViewController> screen = FrontController::getMenuScreen();
    ui::ViewController* top = screen.get();
    // The typeid of the dereferenced pointer names the screen's actual class; null stands for no
    // menu screen.
    if (syncWith(top ? &typeid(*top) : nullptr, FrontController::getMapZoneName(), FrontController::getGameMode(false)))
        wakeFlowThread();
}

bool TutorialMomento::syncWith(std::type_info const* menuScreenClass, onRetainedPtr<NSString> mapZoneName, int gameMode)
{
    // A skipped refresh leaves the old values in place, so the next one still finds the difference
    // and reports it.
    if (!tryLock())
        return false;
    bool const changed = mMenuScreenClass != menuScreenClass || !(mMapZoneName == mapZoneName) || mGameMode != gameMode;
    mMenuScreenClass = menuScreenClass;
    mMapZoneName = std::move(mapZoneName);
    mGameMode = gameMode;
    unlock();
    return changed;
}

void TutorialMomento::noteFlowThread(ns::Thread* thread)
{
    std::lock_guard<std::mutex> guard(mThreadLock);
    if (mFlowThread.get() != thread)
        mFlowThread = ns::Ref<ns::Thread>(thread);
}

void TutorialMomento::wakeFlowThread()
{
    ns::Ref<ns::Thread> thread;
    {
        // Only the copy is made under the mutex; the call to the thread happens outside it, so
        // noteFlowThread is not held up.
        std::lock_guard<std::mutex> guard(mThreadLock);
        thread = mFlowThread;
    }
    // An empty call is enough: the thread looks again at its components once it has run it.
    if (thread && !thread->isFinished())
        thread->perform([] {}, false);
}
