/*
 * Binds a target and selector to the run loop of the constructing thread, and hands each
 * invocation to a new one-shot callback object for delivery there.
 */
#include "Common/onOCDelegate.h"

#include "Common/DeferredThreadedCallback.h"

onOCDelegate::onOCDelegate(ns::Object* target, Callbackable* callbackable, Selector selector)
    : mTarget(target), mThread(ns::RunLoop::current().state()), mSelector(std::move(selector)),
      mCallbackable(target ? callbackable : nullptr)
{}

void onOCDelegate::invoke(ns::Object* result) const
{
    if (!mTarget.get() || !mSelector)
        return;
    // The 0.0 means no delay: the selector runs as soon as the call reaches that thread.
    DeferredThreadedCallback::deferredThreadedCallbackWith(mTarget.get(), mCallbackable, mSelector, result,
                                                           mSecondArgument.get(), mThread, 0.0);
}

bool onOCDelegate::isOnCreatingThread() const { return mThread && ns::RunLoop(mThread).isCurrent(); }
