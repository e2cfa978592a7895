#include "Game/StartupMenus/CopyKeptNotice.h"

#include "Game/Accounts/AccountRepository.h"
#include "Host/Foundation/Timer.h"
#include "Platform/Controls/DialogTypes/DialogTypeSimplePopUp.h"
#include "Platform/Controls/IUIDialogBoxObserver.h"
#include "Platform/FrontController.h"

#include <deque>
#include <string>

namespace CopyKeptNotice {

namespace {

// How often a notice that waits for its screen looks again.
constexpr double kLookAgainSeconds = 0.25;

// The notices to tell, the first on screen or waiting for a screen that can take it: a second
// pop-up would take the overlay's one place from the first before it was read.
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
        stopLooking();
        mWaiting.clear();
        mShown = nullptr;
    }

    void add(std::string const& text)
    {
        mWaiting.push_back(text);
        showFirstWhenReady();
    }

    void onExitAnimationsComplete(UIOverlayController* overlay, int dismissState) override
    {
        if (overlay != mShown.get() || mWaiting.empty())
            return;
        mShown = nullptr;
        // Gone without "OK" (a screen pushed over it took its place): told again, unread.
        if (dismissState == DismissStatePrimaryButton) {
            std::string const seen = mWaiting.front();
            mWaiting.pop_front();
            if (AccountRepository* accounts = AccountRepository::Instance())
                accounts->copyKeptNoticeSeen(seen);
        }
        showFirstWhenReady();
    }

private:
    // Shown as soon as the screen can take it: over whatever is shown first, but never over a
    // game still loading (it shows its tip first) or another overlay.
    void showFirstWhenReady()
    {
        // Without the repository the application has ended: nothing is told any more.
        if (mShown || mWaiting.empty() || !AccountRepository::Instance()) {
            stopLooking();
            return;
        }
        if (!FrontController::isReadyForOverlay()) {
            if (!mLookAgain)
                mLookAgain = ns::Timer::singleShot(kLookAgainSeconds, [this](ns::Timer&) {
                    mLookAgain = nullptr;
                    showFirstWhenReady();
                });
            return;
        }
        stopLooking();
        ns::Ref<UIDialogBoxController> dialog = DialogTypeSimplePopUp::uiDialogBoxWithText(mWaiting.front(), "OK", "");
        dialog->setDialogObserver(this);
        mShown = dialog;
        FrontController::pauseGameAndOverlay(dialog.get());
    }

    void stopLooking()
    {
        if (mLookAgain)
            mLookAgain->invalidate();
        mLookAgain = nullptr;
    }

    std::deque<std::string> mWaiting;
    // The pop-up of the first notice.
    ns::Ref<UIOverlayController> mShown;
    ns::Ref<ns::Timer> mLookAgain;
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
