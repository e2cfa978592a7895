/*
 * Runs a chain of delayed steps on one private thread: each step calls the application object
 * directly from that thread, if there is one, and then posts the next step to the same run loop.
 * Destroying the object stops the chain wherever it stands.
 */
#include "Platform/ForcedMemoryWarning.h"

#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Timer.h"
#include "Math/onMath.h"
#include "Platform/MainApplication.h"

#include <cstdlib>

ForcedMemoryWarning::ForcedMemoryWarning()
{
    // The thread holds no reference to this object: it stops being useful once the object is
    // gone, and the process ends from it anyway.
    mThread = ns::Thread::create("_ForcedMemoryWarningThread",
                                 [this](ns::Thread& thread) { _ForcedMemoryWarningThread(thread); });
    mThread->start();
}

ForcedMemoryWarning::~ForcedMemoryWarning()
{
    if (mThread) {
        // The thread's function and the posted steps use this object, so it must have finished
        // before the members go. Joining from that same thread would wait for itself, hence the
        // test.
        mThread->cancel();
        if (ns::Thread::current() != mThread.get())
            mThread->join();
    }
}

void ForcedMemoryWarning::_ForcedMemoryWarningThread(ns::Thread& thread)
{
    ns::RunLoop& runLoop = ns::RunLoop::current();
    // A random value of 0.5 gives a delay of 17.5 s.
    runLoop.postAfter(15.0 + 5.0 * onMath::UNIT_FRAND(), [this] { _issueLowMemoryWarning(); });
    while (!thread.isCancelled()) {
        ns::AutoreleasePool pool;
        // Short slices let the loop notice a cancel within about 0.1 s, unless a step is running;
        // steps still pending are then dropped.
        runLoop.runFor(0.1);
    }
}

void ForcedMemoryWarning::_issueLowMemoryWarning()
{
    if (MainApplication* application = MainApplication::shared())
        application->applicationDidReceiveMemoryWarning(*application);
    ns::RunLoop::current().postAfter(10.0 + 5.0 * onMath::UNIT_FRAND(), [this] { _notifyOfTermination(); });
}

void ForcedMemoryWarning::_notifyOfTermination()
{
    if (MainApplication* application = MainApplication::shared())
        application->applicationWillTerminate(*application);
    ns::RunLoop::current().postAfter(1.0 + 4.0 * onMath::UNIT_FRAND(), [this] { _terminateApplication(); });
}

void ForcedMemoryWarning::_terminateApplication() { std::exit(0); }
