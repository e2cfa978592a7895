#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountCopyChoiceController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/FlowAfterCredentials.h"
#include "Game/StartupMenus/AccountScreenParts.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/Screen.h"
#include "Kernel/Resource/onOCResourcePtr.h"
#include "Platform/FrontController.h"

using namespace AccountScreenParts;

namespace {

// Back to the game once the account is settled. The running game holds the character it began
// with (a block game's model, the open menus): when the account was replaced under it, what it
// goes on to earn would land in the copy no longer kept, so it gives way to the map, which
// starts with the account now kept; otherwise it simply goes on.
void backToTheGame(PlayerAccount const* accountInGame)
{
    if (AccountRepository::localAccountIfAny() != accountInGame)
        FrontController::returnToGameWorldHub();
    else
        FrontController::unpauseGameAndPopModalController();
}

} // namespace

AccountEmailPasswordAuthController::AccountEmailPasswordAuthController(Opened opened)
    : VYUIViewController("Retrieve Account", "Account", "BlueForestMenuBackground.png", true), mOpened(opened),
      mSavesLost(opened == Opened::InFlow && !AccountRepository::localAccountIfAny()),
      mAccountInGame(opened == Opened::OverGame ? AccountRepository::localAccountIfAny() : nullptr)
{
    setForbidBackwardsNavigation(true);
}

void AccountEmailPasswordAuthController::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    view->setClipsToBounds(true);
    setView(view.get());
    bringNavigationElementsToFront();
    loadSummary();
}

void AccountEmailPasswordAuthController::loadSummary()
{
    CharacterSummaryRepository* summaries = CharacterSummaryRepository::Instance();
    if (!summaries)
        return;
    showLoadingScreen();
    summaries->loadCharacterSummaryForThisDevice(
        onOCDelegate(this, &AccountEmailPasswordAuthController::onAccountDownloaded),
        onOCDelegate(this, &AccountEmailPasswordAuthController::onAccountDownloadedFailed));
}

void AccountEmailPasswordAuthController::viewDidAppear(bool animated)
{
    VYUIViewController::viewDidAppear(animated);
    // Back from the connection page without a form: try the download again.
    VYUINavigationController* navigation = getNavigationController();
    if (mRetryWhenShownAgain && !emailPassView && navigation && navigation->topViewController() == this) {
        mRetryWhenShownAgain = false;
        loadSummary();
    }
}

void AccountEmailPasswordAuthController::onAccountDownloaded(ns::Object* summary)
{
    hideLoadingScreen();
    onResourcePtr<CharacterSummary> character;
    if (auto* boxed = dynamic_cast<onOCResourcePtr*>(summary))
        character = boxed->getAs<CharacterSummary>();
    // The e-mail on record replaces the stored one only when there is one: an empty owner
    // name must not erase a stored e-mail.
    if (CharacterSummary* loaded = character.getOrLoadFromInMemoryCache())
        if (AccountRepository* accounts = AccountRepository::Instance(); accounts && !loaded->getOwnerName().empty())
            accounts->saveLocalEmail(onRetainedPtr<NSString>(loaded->getOwnerName()));
    if (emailPassView)
        emailPassView->removeFromSuperview();
    emailPassView = EmailPasswordView::initValidateWithFrame(ui::Screen::mainScreen().bounds(), mSavesLost);
    emailPassView->registerForButtonEventSubmit([this](ui::Control* sender) { onSubmitButtonHasBeenPressed(sender); });
    emailPassView->registerForButtonEventForgot([this](ui::Control* sender) { onForgotButtonHasBeenPressed(sender); });
    if (mOpened == Opened::OverGame) {
        // The game goes on without the password (nothing reaches the service meanwhile); the
        // next launch asks again.
        ui::Size size = emailPassView->contentSize();
        emailPassView->addSubview(
            UISkin::skinWithActiveType()
                ->skinnedButton(ui::Rect(10, size.height, 300, 30), kLaterTitle, this,
                                [](ui::Control*) { FrontController::unpauseGameAndPopModalController(); })
                .get());
        size.height += 40;
        emailPassView->setContentSize(size);
    }
    view()->addSubview(emailPassView.get());
    emailPassView->setNeedsDisplay();
    bringNavigationElementsToFront();
}

void AccountEmailPasswordAuthController::onAccountDownloadedFailed(ns::Object* refusal)
{
    // The service refused to name the device's character to this installation (it holds no
    // token the service takes): the form asks for the e-mail and password, which prove it.
    if (isRefusal(refusal)) {
        onAccountDownloaded(nullptr);
        return;
    }
    hideLoadingScreen();
    // No answer: the connection page says why; "Retry" and its back button both come back here,
    // which asks again.
    mRetryWhenShownAgain = true;
    pushConnectionPageBackTo(*this);
}

void AccountEmailPasswordAuthController::onSubmitButtonHasBeenPressed(ui::Control*) { processAccountInformation(); }

void AccountEmailPasswordAuthController::processAccountInformation()
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts || !emailPassView)
        return;
    showLoadingScreen();
    mSubmittedEmail = emailPassView->getEmail();
    mSubmittedPassword = emailPassView->getPassword();
    emailPassView->disableFields();
    accounts->getPasswordProtectedAccountFromServerForDevice(
        onRetainedPtr<NSString>(mSubmittedEmail), onRetainedPtr<NSString>(mSubmittedPassword),
        onOCDelegate(this, &AccountEmailPasswordAuthController::_onAccountSynced),
        onOCDelegate(this, &AccountEmailPasswordAuthController::_onAccountNotSynced));
}

void AccountEmailPasswordAuthController::_onAccountSynced(ns::Object*)
{
    emailPassView->enableFields();
    hideLoadingScreen();
    if (AccountRepository* accounts = AccountRepository::Instance())
        accounts->saveLocalEmailAndPassword(onRetainedPtr<NSString>(mSubmittedEmail),
                                            onRetainedPtr<NSString>(mSubmittedPassword));
    mSubmittedEmail.clear();
    mSubmittedPassword.clear();
    if (mOpened == Opened::OverGame) {
        // The download has sent the progress the service did not take meanwhile, or left two
        // copies to choose between: the choice comes over the prompt, the game after it.
        PlayerAccount const* const accountInGame = mAccountInGame;
        if (!pushAccountCopyChoiceIfAny(*this, [accountInGame](VYUIViewController&) { backToTheGame(accountInGame); }))
            backToTheGame(accountInGame);
        return;
    }
    FlowAfterCredentials::continueFrom(*this);
}

void AccountEmailPasswordAuthController::_onAccountNotSynced(ns::Object* refusal)
{
    emailPassView->enableFields();
    hideLoadingScreen();
    mSubmittedEmail.clear();
    mSubmittedPassword.clear();
    // The service refused (it answered with a status): the password was wrong. A lock after
    // failed attempts, or a busy service, says how long to wait. No answer at all is a
    // connection problem, never reported as a wrong password.
    if (isRefusal(refusal))
        emailPassView->changeFlashNotice(kWrongPasswordNotice);
    else if (isBusy(refusal))
        emailPassView->changeFlashNotice(waitNotice(refusal));
    else
        pushConnectionPageBackTo(*this);
}

void AccountEmailPasswordAuthController::onForgotButtonHasBeenPressed(ui::Control*)
{
    // The link goes to the account with the e-mail shown or typed, whichever installation asks.
    mForgotEmail = emailPassView ? emailPassView->getEmail() : std::string();
    if (mForgotEmail.empty()) {
        if (emailPassView)
            emailPassView->changeFlashNotice(kEmailFirstNotice);
        return;
    }
    showConfirmationActionSheet(kForgotQuestion, "Cancel", "OK", &AccountEmailPasswordAuthController::onSendPassword);
}

void AccountEmailPasswordAuthController::onSendPassword()
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts)
        return;
    showLoadingScreen();
    accounts->forgotPasswordForEmail(onRetainedPtr<NSString>(mForgotEmail),
                                     onOCDelegate(this, &AccountEmailPasswordAuthController::onEmailSent),
                                     onOCDelegate(this, &AccountEmailPasswordAuthController::onEmailNotSent));
}

void AccountEmailPasswordAuthController::onEmailSent(ns::Object*)
{
    hideLoadingScreen();
    showOneButtonSheet(kResetLinkSentText);
}

void AccountEmailPasswordAuthController::onEmailNotSent(ns::Object* refusal)
{
    hideLoadingScreen();
    // A service without mail is told as such, not as "sent" nor as a broken connection.
    showOneButtonSheet(isMailNotSetUp(refusal) ? kMailNotSetUpText : kResetLinkNotSentText);
}

void AccountEmailPasswordAuthController::showOneButtonSheet(std::string const& title)
{
    showConfirmationActionSheet(title, "Ok", "", static_cast<void (AccountEmailPasswordAuthController::*)()>(nullptr));
}
