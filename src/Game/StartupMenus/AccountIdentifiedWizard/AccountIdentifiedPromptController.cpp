#include "Game/StartupMenus/AccountIdentifiedWizard/AccountIdentifiedPromptController.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/AuthenticationRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Menus/CustomUI/UIDecoratedView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/MainMenuPageSettings.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountCopyChoiceController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordSetupController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountIdentifiedSynchronizeInstructionsController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/IdentifiedCharacterCard.h"
#include "Game/StartupMenus/AccountRegistration/AccountInformationController.h"
#include "Game/StartupMenus/AccountScreenParts.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ScrollView.h"
#include "Kernel/Resource/onOCResourcePtr.h"

using namespace AccountScreenParts;

namespace {
constexpr char const* kDownloadingText = "Attempting to download your account data";

} // namespace

AccountIdentifiedPromptController::AccountIdentifiedPromptController(int statusCode)
    // The short title labels the back arrow of the page opened by "No" ("How To Update").
    : VYUIViewController("Authenticated!", "Authenticated!", "BlueForestMenuBackground.png", true),
      mRemoteStatus(statusCode)
{
    setForbidBackwardsNavigation(true);
}

void AccountIdentifiedPromptController::loadView()
{
    setView(ui::View::create(ui::Screen::mainScreen().bounds()).get());
    mContent = nullptr;
    loadSummary();
}

void AccountIdentifiedPromptController::viewDidAppear(bool animated)
{
    VYUIViewController::viewDidAppear(animated);
    // Back from the connection page ("Retry" or its back button) without a card: ask again.
    VYUINavigationController* navigation = getNavigationController();
    if (mRetryWhenShownAgain && !mContent && navigation && navigation->topViewController() == this) {
        mRetryWhenShownAgain = false;
        loadSummary();
    }
}

void AccountIdentifiedPromptController::loadSummary()
{
    showLoadingScreenWithMessage(kDownloadingText);
    // An installation the account has moved away from proves with its stored e-mail and
    // password that the character is its player's: the summary request answers the service's
    // challenge with them.
    AccountRepository* accounts = AccountRepository::Instance();
    if (AuthenticationRepository* authentication = AuthenticationRepository::Instance();
        authentication && accounts && accounts->hasLocalEmailAndPassword())
        authentication->startAuthentication(accounts->getLocalEmail(), accounts->getLocalUserPassword(), {}, {});
    if (CharacterSummaryRepository* summaries = CharacterSummaryRepository::Instance())
        summaries->loadCharacterSummaryForThisDevice(
            onOCDelegate(this, &AccountIdentifiedPromptController::onAccountDownloaded),
            onOCDelegate(this, &AccountIdentifiedPromptController::onAccountDownloadedFailed));
}

void AccountIdentifiedPromptController::onAccountDownloaded(ns::Object* summary)
{
    hideLoadingScreen();
    if (auto* boxed = dynamic_cast<onOCResourcePtr*>(summary))
        mCharacter = boxed->getAs<CharacterSummary>();
    CharacterSummary* character = mCharacter.getOrLoadFromInMemoryCache();
    bool const nameless = !character || character->getName().empty();

    ns::Ref<ui::ScrollView> scroll = ns::make<ui::ScrollView>(MainMenuPageSettings::fullScreenRect);
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    int const contentWidth = skin->getMaxContentWidthForViewOfWidth(320);

    ui::Font const introFont = ui::Font::systemFontOfSize(14);
    std::string const intro = nameless ? kNamelessIntro : kIntro;
    ui::Size const introSize =
        ui::sizeWithFont(intro, introFont, ui::Size{kTextWidth, 100000}, ui::LineBreakMode::WordWrap);
    scroll->addSubview(wrappedLabel(ui::Rect(10, 72, introSize.width, introSize.height), intro, introFont).get());
    float y = std::trunc(72 + introSize.height + 15);

    if (!nameless) {
        ns::Ref<ui::View> card = IdentifiedCharacterCard::create(*character, static_cast<float>(contentWidth));
        ns::Ref<UIDecoratedView> framed =
            UIDecoratedView::decorationViewAroundView(card.get(), skin.get(), std::nullopt);
        ui::Rect frame = framed->frame();
        frame.origin = ui::Point{(320 - frame.width()) / 2, y};
        framed->setFrame(frame);
        scroll->addSubview(framed.get());
        y = std::trunc(y + frame.height() + 15);
    }

    ui::Font const footFont = ui::Font::systemFontOfSize(11);
    ui::Size const footSize =
        ui::sizeWithFont(kFootnote, footFont, ui::Size{kTextWidth, 100000}, ui::LineBreakMode::WordWrap);
    scroll->addSubview(wrappedLabel(ui::Rect(10, y, footSize.width, footSize.height), kFootnote, footFont).get());
    y = std::trunc(y + footSize.height + 15);

    if (!nameless) {
        char const* question = "Proceed with this character and level?";
        float const height = measuredHeight(question, introFont);
        scroll->addSubview(wrappedLabel(ui::Rect(10, y, 300, height), question, introFont).get());
        y = std::trunc(y + height + 15);
    }

    scroll->addSubview(skin->skinnedButton(ui::Rect(10, y, 300, 30), nameless ? "OK" : "Yes", this,
                                           [this](ui::Control* sender) { _onClickedYes(sender); })
                           .get());
    y = std::trunc(y + 30);
    if (!nameless) {
        scroll->addSubview(skin->skinnedButton(ui::Rect(10, y + 15, 300, 30), "No", this,
                                               [this](ui::Control* sender) { _onClickedNo(sender); })
                               .get());
        y = std::trunc(y + 15 + 30);
    }
    scroll->setContentSize(ui::Size{320, y + 72});
    if (mContent)
        mContent->removeFromSuperview();
    mContent = scroll;
    view()->addSubview(scroll.get());
    bringNavigationElementsToFront();
}

void AccountIdentifiedPromptController::onAccountDownloadedFailed(ns::Object* refusal)
{
    hideLoadingScreen();
    AccountRepository* accounts = AccountRepository::Instance();
    if (accounts && accounts->doesLocalAccountExist()) {
        _startGame();
        return;
    }
    if (isRefusal(refusal)) {
        pushRetrieveAccount();
        return;
    }
    // No answer: the connection page says why; "Retry" and its back button both come back here,
    // which asks again (this screen has nothing else to show).
    mRetryWhenShownAgain = true;
    pushConnectionPageBackTo(*this);
}

void AccountIdentifiedPromptController::pushRetrieveAccount()
{
    // The service takes no credentials this installation holds: the e-mail and password prove
    // the character is the player's.
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(ns::make<AccountEmailPasswordAuthController>().get(), true);
}

void AccountIdentifiedPromptController::_onClickedYes(ui::Control*)
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts)
        return;
    showLoadingScreenWithMessage(kDownloadingText);
    onOCDelegate const synced(this, &AccountIdentifiedPromptController::onAccountSynced);
    onOCDelegate const failed(this, &AccountIdentifiedPromptController::onAccountFailedSyncing);
    // With the stored e-mail and password the service hands this installation the account
    // (and a new device token); without them it answers only the account's own device.
    if (accounts->hasLocalEmailAndPassword())
        accounts->getPasswordProtectedAccountFromServerForDevice(accounts->getLocalEmail(),
                                                                 accounts->getLocalUserPassword(), synced, failed);
    else
        accounts->getAccountFromServerForDevice(synced, failed);
}

void AccountIdentifiedPromptController::onAccountSynced(ns::Object*)
{
    hideLoadingScreen();
    AccountRepository* accounts = AccountRepository::Instance();
    if (CharacterSummary* character = mCharacter.getOrLoadFromInMemoryCache())
        if (accounts && !character->getOwnerName().empty())
            accounts->saveLocalEmail(onRetainedPtr<NSString>(character->getOwnerName()));
    int const status = mRemoteStatus;
    auto const toSetup = [status](VYUIViewController& from) {
        if (VYUINavigationController* navigation = from.getNavigationController())
            navigation->pushViewController(ns::make<AccountEmailPasswordSetupController>(status).get(), true);
    };
    // Two copies of the account to choose between come first.
    if (!pushAccountCopyChoiceIfAny(*this, toSetup))
        toSetup(*this);
}

void AccountIdentifiedPromptController::onAccountFailedSyncing(ns::Object* refusal)
{
    hideLoadingScreen();
    if (isRefusal(refusal)) {
        pushRetrieveAccount();
        return;
    }
    if (isBusy(refusal)) {
        showMessage(waitNotice(refusal));
        return;
    }
    // No answer: "Retry" downloads again; the back button comes back to the question.
    ns::Ref<AccountIdentifiedPromptController> self(this);
    pushConnectionPageBackTo(*this, [self] { self->_onClickedYes(nullptr); });
}

void AccountIdentifiedPromptController::_startGame()
{
    // A local account whose character lacks a name or a class is completed first: the map
    // would otherwise start with every place switched off and no way to the set-up.
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    if (account && !account->isCharacterSetup()) {
        if (VYUINavigationController* navigation = getNavigationController())
            navigation->pushViewController(ns::make<AccountInformationController>(false).get(), true);
        return;
    }
    launchGame();
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popToRootViewControllerAnimated(true);
}

void AccountIdentifiedPromptController::_onClickedNo(ui::Control*)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(ns::make<AccountIdentifiedSynchronizeInstructionsController>().get(), true);
}
