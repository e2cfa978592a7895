#pragma once
// Told once, when the leave animations of an overlay have all ended, how its contents were
// dismissed.

class UIOverlayController;

class IUIDialogBoxObserver
{
public:
    virtual ~IUIDialogBoxObserver() = default;
    virtual void onExitAnimationsComplete(UIOverlayController* overlay, int dismissState) = 0;
};
