/*
 * Shows the class choice and the name field and sends both in one request for the local account.
 * The button and the Return key both lead to processCreateCharacter, whose answer arrives in one
 * of two callbacks. After a success, mIsInMenu decides between going back one screen and launching
 * the game. When the program starts, the code also hands CharacterSetupLink a function that makes
 * this screen, so the profile can open it without depending on it.
 */
#include "Game/StartupMenus/AccountRegistration/AccountInformationController.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/MainMenu/Profile/CharacterSetupLink.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/AccountRegistration/CharacterClassificationChoiceView.h"
#include "Game/StartupMenus/AccountScreenParts.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"

using namespace AccountScreenParts;

namespace {
// The profile's "Change Character Name/Type" opens this screen; the profile's library sits below
// this one, so the screen registers its opener when the program starts.
bool const sOpensFromTheProfile = [] {
    // Runs while static objects are being initialised, in no fixed order relative to other source
    // files. setOpener must therefore not rely on a global that another file sets up at run time.
    // The bool exists only to trigger the call.
    CharacterSetupLink::setOpener([](bool navigationBackwards) -> ns::Ref<VYUIViewController> {
        return ns::make<AccountInformationController>(navigationBackwards);
    });
    return true;
}();
} // namespace

// One flag settles two things: true gives a back button and a return to the opener after success,
// false gives no way back and launches the game.
AccountInformationController::AccountInformationController(bool navigationBackwards)
    : VYUIViewController("Character Setup", "Setup", "BlueForestMenuBackground.png", true),
      mIsInMenu(navigationBackwards)
{
    if (!navigationBackwards)
        setForbidBackwardsNavigation(true);
}

AccountInformationController::~AccountInformationController()
{
    // The field is null if the screen goes away before loadView has run. Otherwise it must forget
    // its delegate, in case another owner keeps it alive longer than this screen.
    if (mNameField)
        mNameField->setDelegate(nullptr);
}

void AccountInformationController::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());

    ns::Ref<ui::Label> label = ui::Label::create(ui::Rect(10, 82, 300, 20));
    label->setText("Choose and Name Your Character!");
    label->setFont(ui::Font::boldSystemFontOfSize(15));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clearColor());

    mChoiceView = ns::make<CharacterClassificationChoiceView>(ui::Rect(10, 112, 300, 85));

    // The rows are 10 points apart: the choice view ends at 112 + 85 = 197, this field runs from
    // 207 to 232 and the button starts at 242.
    mNameField = ns::make<ui::TextField>(ui::Rect(10, 207, 300, 25));
    mNameField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    mNameField->setFont(ui::Font::systemFontOfSize(14));
    mNameField->setPlaceholder("Character Name");
    AccountRepository* accounts = AccountRepository::Instance();
    // Fills in the current name when there is one. A missing repository, account, character or
    // name, or an empty name, leaves the placeholder in sight.
    if (PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr)
        if (onPointer<CharacterDescriptor> character = account->getCharacter())
            if (onRetainedPtr<NSString> name = character->getCharacterName(); name && !name.str().empty())
                mNameField->setText(name.str());
    mNameField->setKeyboardType(6);
    mNameField->setKeyboardAppearance(1);
    mNameField->setReturnKeyType(9);
    mNameField->setAutocorrectionType(1);
    mNameField->setDelegate(this);

    ns::Ref<ui::Button> submit = UISkin::skinWithActiveType()->skinnedButton(
        ui::Rect(10, 242, 300, 30), "Submit", this, [this](ui::Control* sender) { _createCharacterAccount(sender); });

    view->addSubview(label.get());
    view->addSubview(mChoiceView.get());
    view->addSubview(mNameField.get());
    view->addSubview(submit.get());
    setView(view.get());
}

void AccountInformationController::_createCharacterAccount(ui::Control*) { processCreateCharacter(); }

// Return acts as "Submit". The result false tells the field to skip its own handling of the key,
// as processCreateCharacter already gives up the focus.
bool AccountInformationController::textFieldShouldReturn(ui::TextField&)
{
    processCreateCharacter();
    return false;
}

// Stops before the loading screen when there is no repository, because only the two callbacks take
// that screen down and enable the field again.
void AccountInformationController::processCreateCharacter()
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts)
        return;
    int const classId = static_cast<int>(mChoiceView->getSelectedCharacterClassificationID());
    showLoadingScreen();
    mNameField->resignFirstResponder();
    mNameField->setEnabled(false);
    accounts->setCharacterNameAndClassification(
        onRetainedPtr<NSString>(mNameField->text()), classId,
        onOCDelegate(this, &AccountInformationController::_onCharacterAccountCreated),
        onOCDelegate(this, &AccountInformationController::_onCharacterAccountFailedToCreate));
}

void AccountInformationController::_onCharacterAccountCreated(ns::Object* message)
{
    hideLoadingScreen();
    mNameField->setEnabled(true);
    // A text reply is a refusal with its reason: the form stays open for another try and nothing
    // is saved. Any other reply, null included, is a success.
    if (auto* text = dynamic_cast<AccountReplyText*>(message)) {
        showMessage(text->text());
        return;
    }
    // Saved before the two ways out part, so the new name and class are stored whether the screen
    // returns to a menu or starts the game.
    if (AccountRepository* accounts = AccountRepository::Instance())
        accounts->saveAccountData();
    if (mIsInMenu) {
        if (VYUINavigationController* navigation = getNavigationController())
            navigation->popViewControllerAnimated(true);
        return;
    }
    _startGame();
}

void AccountInformationController::_onCharacterAccountFailedToCreate(ns::Object* refusal)
{
    hideLoadingScreen();
    // The name field comes back usable, so the player can correct it after a refusal or after
    // going back from the connection page, whose "Retry" sends the same request again.
    mNameField->setEnabled(true);
    // The counted reference keeps this screen alive until "Retry" is pressed. The request is then
    // built anew from the name and class shown at that moment.
    ns::Ref<AccountInformationController> self(this);
    reportRequestFailure(*this, refusal, kRefusedCredentialsNotice, [self] { self->processCreateCharacter(); });
}

// The way out when the screen was not opened from a menu. Popping to the root removes this screen
// together with the ones stacked between it and the root, where the menu case pops just this one.
void AccountInformationController::_startGame()
{
    launchGame();
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popToRootViewControllerAnimated(true);
}
