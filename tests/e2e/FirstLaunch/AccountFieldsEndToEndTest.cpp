// The account forms' text fields driven from the desktop keyboard, mouse and clipboard on the
// real first-launch flow. Screenshots of each screen are written for review.

#include "FlowSteps.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/StartupMenus/AccountRegistration/AccountCreateController.h"
#include "Game/StartupMenus/AccountRegistration/CharacterClassificationChoiceView.h"
#include "Host/UIKit/Pasteboard.h"

#include <gtest/gtest.h>

using namespace quelm::test;

namespace {

std::string const kAccountFieldsEmail = "fennick@example.org";
std::string const kAccountFieldsPassword = "lantern-42";

void press(ShellHarness& shell, ui::Key key, ui::KeyModifiers modifiers = {})
{
    shell.host().input().keyDown(key, false, modifiers);
    shell.host().input().keyUp(key);
    shell.frame();
}

void type(ShellHarness& shell, std::string const& text)
{
    shell.host().input().text(text);
    shell.frame();
}

constexpr ui::KeyModifiers kShift{true, false};
constexpr ui::KeyModifiers kControl{false, true};

class AccountFieldsEndToEnd : public FirstLaunchServiceTest
{
protected:
    AccountCreateController* openCreationScreen(ShellHarness& shell)
    {
        useService();
        shell.launch();
        EXPECT_TRUE(shell.frameUntilAnsweredUnseen([&] { return screenOf<AccountCreateController>(shell) != nullptr; },
                                                   kReplyBound));
        shell.frameForUnseen(1.0); // the screen has slid in
        return screenOf<AccountCreateController>(shell);
    }
};

TEST_F(AccountFieldsEndToEnd, TheCreationFormIsFilledFromTheKeyboardAndTheClipboard)
{
    ShellHarness shell;
    AccountCreateController* create = openCreationScreen(shell);
    ASSERT_NE(create, nullptr);
    tapView(shell, create->choiceView()->subviews()[1].get()); // the first portrait

    // A misspelt name mended with a selection typed over.
    tapView(shell, create->nameField());
    ASSERT_TRUE(create->nameField()->isFirstResponder());
    type(shell, "Fenwik");
    press(shell, ui::Key::Left, kShift);
    press(shell, ui::Key::Left, kShift);
    press(shell, ui::Key::Left, kShift);
    shell.screenshot("fields-name-selection");
    type(shell, "nick");
    EXPECT_EQ(create->nameField()->text(), "Fennick");

    // Tab to the e-mail, pasted from the clipboard.
    ui::Pasteboard::setText(kAccountFieldsEmail);
    press(shell, ui::Key::Tab);
    ASSERT_TRUE(create->emailField()->isFirstResponder());
    press(shell, ui::Key::V, kControl);
    EXPECT_EQ(create->emailField()->text(), kAccountFieldsEmail);

    // The password field takes typing but gives nothing to the clipboard.
    press(shell, ui::Key::Tab);
    ASSERT_TRUE(create->passwordField()->isFirstResponder());
    type(shell, kAccountFieldsPassword);
    press(shell, ui::Key::A, kControl);
    press(shell, ui::Key::C, kControl);
    press(shell, ui::Key::X, kControl);
    EXPECT_EQ(ui::Pasteboard::text(), kAccountFieldsEmail);
    EXPECT_EQ(create->passwordField()->text(), kAccountFieldsPassword);
    press(shell, ui::Key::End);

    press(shell, ui::Key::Tab);
    ASSERT_TRUE(create->passwordConfField()->isFirstResponder());
    type(shell, kAccountFieldsPassword);
    // Shift+Tab goes back, Tab forth again; the name field follows the last one round.
    press(shell, ui::Key::Tab, kShift);
    EXPECT_TRUE(create->passwordField()->isFirstResponder());
    press(shell, ui::Key::Tab);
    shell.frameForUnseen(0.2);
    shell.screenshot("fields-create-filled-by-keyboard");

    // Return in the confirmation submits, as the form's return rules say.
    press(shell, ui::Key::Return);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
        << "the map was not reached";
    PlayerAccount* account = AccountRepository::Instance()->getLocalAccount();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->getCharacter()->getCharacterName().str(), "Fennick");
    EXPECT_EQ(AccountRepository::Instance()->getLocalEmail().str(), kAccountFieldsEmail);
    EXPECT_EQ(AccountRepository::Instance()->getLocalUserPassword().str(), kAccountFieldsPassword);
}

} // namespace
