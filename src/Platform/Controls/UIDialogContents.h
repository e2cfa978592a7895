#pragma once
// Base of everything an overlay shows: remembers how the contents were dismissed.

#include "Host/UIKit/ViewController.h"

// How a dialog's contents were dismissed, as reported to the overlay's observer.
enum DismissState : int {
    DismissStateNotByButton = 0,
    DismissStatePrimaryButton = 1,
    DismissStateSecondaryButton = 2,
};

class UIDialogContents : public ui::ViewController
{
public:
    int dismissState() const { return mDismissState; }

protected:
    void setDismissState(int state) { mDismissState = state; }

private:
    int mDismissState = DismissStateNotByButton;
};
