#pragma once
// Observer of a menu navigation controller: told of a controller about to be shown, shown,
// pushed and popped.

class VYUIViewController;

class UINavigationObserver
{
public:
    virtual ~UINavigationObserver() = default;
    virtual void onWillShowController(VYUIViewController* controller) = 0;
    virtual void onDidShowController(VYUIViewController* controller) = 0;
    virtual void onControllerPushed(VYUIViewController* controller) = 0;
    virtual void onControllerPopped(VYUIViewController* controller) = 0;
};
