#pragma once
// A callback from engine code to a platform object: a target and a selector, invoked with a
// result. The call is delivered on the thread that built the delegate: before invoke returns
// when invoked there, otherwise queued on that thread's run loop (invoke returns at once), and
// only while the target answers canReceiveCallbacksNow. Every asynchronous server request
// takes a success and a failure delegate.
//
// The delegate retains its target (and second argument) for its own life, so a screen held by
// a pending request outlives it and refuses late results through canReceiveCallbacksNow. The
// target must be an ns::Object that is also Callbackable; a selector is a member function
// taking the result and the second argument (or just the result). A default-built delegate is
// empty and invoking it does nothing.

#include "Common/Callbackable.h"
#include "Common/onRetainedPtr.h"

#include "Host/Foundation/Object.h"
#include "Host/Foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <type_traits>

class onOCDelegate
{
public:
    // Sends the selector to the target with the two arguments.
    using Selector = std::function<void(ns::Object& target, ns::Object* result, ns::Object* second)>;

    onOCDelegate() = default;

    template <typename T>
    onOCDelegate(T* target, void (T::*selector)(ns::Object*, ns::Object*))
        : onOCDelegate(target, static_cast<Callbackable*>(target), makeSelector(selector))
    {}
    template <typename T>
    onOCDelegate(T* target, void (T::*selector)(ns::Object*))
        : onOCDelegate(target, static_cast<Callbackable*>(target), makeSelector(selector))
    {}
    template <typename T, typename Method>
    onOCDelegate(onRetainedPtr<T> const& target, Method selector) : onOCDelegate(target.get(), selector)
    {}
    template <typename T, typename Method>
    onOCDelegate(ns::Ref<T> const& target, Method selector) : onOCDelegate(target.get(), selector)
    {}

    // Calls the target with `result` (may be null) and the second argument; see the header.
    void invoke(ns::Object* result) const;

    bool isEmpty() const { return mTarget.get() == nullptr; }
    ns::Object* getTarget() const { return mTarget.get(); }
    ns::Object* getSecondArgument() const { return mSecondArgument.get(); }
    void setSecondArgument(ns::Object* second) { mSecondArgument = second; }
    // True when the calling thread is the one that built the delegate.
    bool isOnCreatingThread() const;

    template <typename T> static Selector makeSelector(void (T::*selector)(ns::Object*, ns::Object*))
    {
        static_assert(std::is_base_of_v<ns::Object, T> && std::is_base_of_v<Callbackable, T>,
                      "a callback target is an ns::Object that is Callbackable");
        return [selector](ns::Object& target, ns::Object* result, ns::Object* second) {
            (static_cast<T&>(target).*selector)(result, second);
        };
    }
    template <typename T> static Selector makeSelector(void (T::*selector)(ns::Object*))
    {
        static_assert(std::is_base_of_v<ns::Object, T> && std::is_base_of_v<Callbackable, T>,
                      "a callback target is an ns::Object that is Callbackable");
        return [selector](ns::Object& target, ns::Object* result, ns::Object*) {
            (static_cast<T&>(target).*selector)(result);
        };
    }

private:
    onOCDelegate(ns::Object* target, Callbackable* callbackable, Selector selector);

    onRetainedPtr<ns::Object> mTarget;
    onRetainedPtr<ns::Object> mSecondArgument;
    // The creating thread's run loop, kept alive so a late invoke can still queue (or drop).
    std::shared_ptr<ns::RunLoop::State> mThread;
    Selector mSelector;
    // The target seen as Callbackable (the same object, kept alive by mTarget).
    Callbackable* mCallbackable = nullptr;
};
