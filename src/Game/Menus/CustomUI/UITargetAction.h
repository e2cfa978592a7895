#pragma once
// A target and a selector of the menu kit: the target is not owned (the kit never retains
// its callback targets), the selector is bound to it as a member function. Performing an
// unset pair does nothing, as a message to nil would.

#include <functional>
#include <utility>

template <typename... Args> class UITargetAction
{
public:
    UITargetAction() = default;
    template <typename T> UITargetAction(T* target, void (T::*action)(Args...)) { set(target, action); }

    template <typename T> void set(T* target, void (T::*action)(Args...))
    {
        if (!target || !action) {
            clear();
            return;
        }
        mTarget = target;
        mAction = [target, action](Args... args) { (target->*action)(std::forward<Args>(args)...); };
    }
    // A callable standing for the selector; `target` identifies the pair.
    void set(void const* target, std::function<void(Args...)> action)
    {
        mTarget = target;
        mAction = std::move(action);
    }
    void clear()
    {
        mTarget = nullptr;
        mAction = nullptr;
    }

    // Both the target and the selector are there.
    bool isSet() const { return mTarget != nullptr && static_cast<bool>(mAction); }
    void const* target() const { return mTarget; }
    void perform(Args... args) const
    {
        if (!isSet())
            return;
        // A copy: the call may destroy the object holding this pair.
        std::function<void(Args...)> action = mAction;
        action(std::forward<Args>(args)...);
    }

private:
    void const* mTarget = nullptr;
    std::function<void(Args...)> mAction;
};
