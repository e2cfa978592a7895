#include "Game/StartupMenus/CopyKeptNotice.h"

#include "Game/Accounts/AccountRepository.h"
#include "Platform/Controls/DialogTypes/DialogTypeSimplePopUp.h"
#include "Platform/Controls/IUIDialogBoxObserver.h"
#include "Platform/FrontController.h"

#include <deque>
#include <string>

namespace CopyKeptNotice {

namespace {

// The notices to show, the first on screen: a second pop-up would take the overlay's one place
// from the first before it was read.
class NoticeQueue final : public IUIDialogBoxObserver
{
public:
    // The game launched (again): unless a notice is on screen, what an earlier launch left went
    // with its screens (and waits in the account file when it was not seen).
    void restartUnlessShowing()
    {
        ui::View* const shown = mShown ? mShown->viewIfLoaded() : nullptr;
        if (shown && shown->window())
            return;
        mWaiting.clear();
        mShown = nullptr;
    }

    void add(std::string const& text)
    {
        mWaiting.push_back(text);
        if (mWaiting.size() == 1)
            showFirst();
    }

    void onExitAnimationsComplete(UIOverlayController* overlay, int dismissState) override
    {
        if (overlay != mShown.get() || mWaiting.empty())
            return;
        mShown = nullptr;
        std::string const shown = mWaiting.front();
        mWaiting.pop_front();
        if (dismissState == DismissStatePrimaryButton)
            if (AccountRepository* accounts = AccountRepository::Instance())
                accounts->copyKeptNoticeSeen(shown);
        if (!mWaiting.empty())
            showFirst();
    }

private:
    void showFirst()
    {
        ns::Ref<UIDialogBoxController> dialog = DialogTypeSimplePopUp::uiDialogBoxWithText(mWaiting.front(), "OK", "");
        dialog->setDialogObserver(this);
        mShown = dialog;
        FrontController::pauseGameAndOverlay(dialog.get());
    }

    std::deque<std::string> mWaiting;
    // The pop-up of the first notice.
    ns::Ref<UIOverlayController> mShown;
};

// Never destroyed: an overlay may still name it as its observer at exit, and a screen must not
// outlive the application's views.
NoticeQueue& queue()
{
    static auto* notices = new NoticeQueue();
    return *notices;
}

} // namespace

void install()
{
    queue().restartUnlessShowing();
    if (AccountRepository* accounts = AccountRepository::Instance())
        accounts->setCopyKeptHandler([](std::string const& text) { queue().add(text); });
}

} // namespace CopyKeptNotice
