#pragma once
// The one-shot object that carries one delegate invocation to the delegate's thread: run at
// once when already there, otherwise queued on that thread's run loop (the queued call keeps
// the object, and so its target and arguments, alive). With a delay it waits on that loop
// first. When it runs it asks the target canReceiveCallbacksNow and drops the call on false.

#include "Common/Callbackable.h"
#include "Common/onOCDelegate.h"
#include "Common/onRetainedPtr.h"

#include "Host/Foundation/Object.h"
#include "Host/Foundation/RunLoop.h"

#include <memory>

class DeferredThreadedCallback final : public ns::Object
{
public:
    // deferredThreadedCallbackWith:selector:paramOne:paramTwo:onThread:withDelay:
    static ns::Ref<DeferredThreadedCallback>
    deferredThreadedCallbackWith(ns::Object* target, Callbackable* callbackable, onOCDelegate::Selector selector,
                                 ns::Object* paramOne, ns::Object* paramTwo, std::shared_ptr<ns::RunLoop::State> thread,
                                 double delay);

private:
    DeferredThreadedCallback(ns::Object* target, Callbackable* callbackable, onOCDelegate::Selector selector,
                             ns::Object* paramOne, ns::Object* paramTwo, double delay);
    void start(std::shared_ptr<ns::RunLoop::State> const& thread);
    void _invokeCallbackWithDelay();
    void _invokeCallback();

    onRetainedPtr<ns::Object> mTarget;
    onRetainedPtr<ns::Object> mParamOne;
    onRetainedPtr<ns::Object> mParamTwo;
    onOCDelegate::Selector mSelector;
    float mTimeDelay = 0.0f;
    Callbackable* mCallbackable = nullptr;
};
