/*
 * Carries one callback to its target in two stages: start() gets onto the right thread, then
 * _invokeCallbackWithDelay() waits there if a delay was given. With no thread, or when already on
 * it, the first stage runs directly in the caller. Each queued step holds its own reference, so
 * the caller may drop the returned object at once.
 */
#include "Common/DeferredThreadedCallback.h"

ns::Ref<DeferredThreadedCallback> DeferredThreadedCallback::deferredThreadedCallbackWith(
    ns::Object* target, Callbackable* callbackable, onOCDelegate::Selector selector, ns::Object* paramOne,
    ns::Object* paramTwo, std::shared_ptr<ns::RunLoop::State> thread, double delay)
{
    ns::Ref<DeferredThreadedCallback> callback = ns::Ref<DeferredThreadedCallback>::adopt(
        new DeferredThreadedCallback(target, callbackable, std::move(selector), paramOne, paramTwo, delay));
    callback->start(thread);
    return callback;
}

DeferredThreadedCallback::DeferredThreadedCallback(ns::Object* target, Callbackable* callbackable,
                                                   onOCDelegate::Selector selector, ns::Object* paramOne,
                                                   ns::Object* paramTwo, double delay)
    : mTarget(target), mParamOne(paramOne), mParamTwo(paramTwo), mSelector(std::move(selector)),
      mTimeDelay(static_cast<float>(delay)), mCallbackable(callbackable)
{}

void DeferredThreadedCallback::start(std::shared_ptr<ns::RunLoop::State> const& thread)
{
    if (!thread) {
        _invokeCallbackWithDelay();
        return;
    }
    ns::RunLoop loop(thread);
    if (loop.isCurrent()) {
        _invokeCallbackWithDelay();
        return;
    }
    ns::Ref<DeferredThreadedCallback> self(this);
    loop.post([self] { self->_invokeCallbackWithDelay(); });
}

void DeferredThreadedCallback::_invokeCallbackWithDelay()
{
    // With no delay the call goes straight through, so on the same thread the target has run
    // before the factory returns.
    if (mTimeDelay == 0.0f) {
        _invokeCallback();
        return;
    }
    ns::Ref<DeferredThreadedCallback> self(this);
    ns::RunLoop::current().postAfter(mTimeDelay, [self] { self->_invokeCallback(); });
}

void DeferredThreadedCallback::_invokeCallback()
{
    // The target is asked at delivery, not when the call is queued, so one that began to refuse
    // during the wait is skipped.
    if (!mTarget.get() || !mCallbackable || !mCallbackable->canReceiveCallbacksNow())
        return;
    if (mSelector)
        mSelector(*mTarget.get(), mParamOne.get(), mParamTwo.get());
}
