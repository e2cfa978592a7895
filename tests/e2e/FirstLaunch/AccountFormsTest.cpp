// The account forms' own rules, on the headless application: which message the e-mail and
// password form shows for each status and keychain state, where Return leads in each form, and
// which taps select a class portrait (only those more than 5 points inside its frame).

#include "support/shell/ShellHarness.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/AccountRegistration/CharacterClassificationChoiceView.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

using namespace quelm::test;

namespace {

// Each test gets its own launched shell, builds the forms directly instead of reaching them
// through the first-launch flow, and hangs them in the main view only where focus or taps are
// needed.
class AccountForms : public ::testing::Test
{
protected:
    // Waits until the launch has left no modal controller up, since the tests put their own views
    // straight into the main view. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        shell.launch();
        ASSERT_TRUE(shell.frameUntilUnseen([&] { return shell.app().getMainView()->modalControllerCount() == 0; }));
    }
    ShellHarness shell;
};

TEST_F(AccountForms, TheMessageFollowsTheFormTheStatusAndTheStoredEmail)
{
    ui::Rect const frame(0, 0, 320, 480);
    AccountRepository* accounts = AccountRepository::Instance();
    accounts->saveLocalEmail(onRetainedPtr<NSString>(std::string()));
    struct Case
    {
        // Status 2 is listed twice because the stored e-mail decides its message, while 3 and 0
        // share one message.
        int status;
        bool storedEmail;
        char const* starts;
    } const cases[] = {
        {1, false, "Veyrith II now offers online community features."},
        {2, true, "Veyrith II has the following email on record"},
        {2, false, "We have changed account setup.  Please enter your email"},
        {3, false, "Enter email and password"},
        {0, true, "Enter email and password"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.status);
        // Saved before the form is built, because the new form's e-mail field is expected to hold
        // the stored address already.
        accounts->saveLocalEmail(onRetainedPtr<NSString>(std::string(c.storedEmail ? "kept@example.org" : "")));
        ns::Ref<EmailPasswordView> form = EmailPasswordView::initSetupWithFrame(frame, c.status);
        // rfind with position 0 can match only at the start, so this checks the opening words and
        // leaves the rest of the message free.
        EXPECT_EQ(form->getMessageBasedOnViewType().rfind(c.starts, 0), 0u) << form->getMessageBasedOnViewType();
        EXPECT_EQ(form->emailField()->text(), c.storedEmail ? "kept@example.org" : "");
    }
    ns::Ref<EmailPasswordView> validate = EmailPasswordView::initValidateWithFrame(frame);
    EXPECT_EQ(validate->getMessageBasedOnViewType().rfind("Your Veyrith save files have been corrupted", 0), 0u);
    EXPECT_EQ(validate->passwordConfField(), nullptr);
    EXPECT_EQ(validate->getPasswordConf(), "");
    EXPECT_EQ(validate->getEmail(), "kept@example.org");
    EXPECT_EQ(validate->emailField(), nullptr);

    // With no e-mail on record the retrieve form asks for it: a password alone signs nobody in.
    accounts->saveLocalEmail(onRetainedPtr<NSString>(std::string()));
    ns::Ref<EmailPasswordView> asking = EmailPasswordView::initValidateWithFrame(frame);
    ASSERT_NE(asking->emailField(), nullptr);
    shell.app().getMainView()->addSubview(asking.get());
    int submits = 0;
    asking->registerForButtonEventSubmit([&](ui::Control*) { ++submits; });
    ASSERT_TRUE(asking->emailField()->becomeFirstResponder());
    asking->emailField()->insertText("typed@example.org");
    // A newline stands for Return. From the e-mail it only moves the focus; the one from the
    // password makes the single submit counted below.
    asking->emailField()->insertText("\n");
    EXPECT_TRUE(asking->passwordField()->isFirstResponder());
    asking->passwordField()->insertText("\n");
    EXPECT_EQ(submits, 1);
    // Nothing is on record now, so this address can only come from the field.
    EXPECT_EQ(asking->getEmail(), "typed@example.org");
    EXPECT_GT(asking->passwordField()->frame().minY(), asking->emailField()->frame().maxY());
    // The shell outlives the test's locals, so the form leaves the main view while the counter its
    // callback refers to still exists.
    asking->removeFromSuperview();
}

TEST_F(AccountForms, ReturnMovesToTheNextFieldAndSubmitsFromTheLast)
{
    ns::Ref<EmailPasswordView> setup = EmailPasswordView::initSetupWithFrame(ui::Rect(0, 0, 320, 480), 1);
    shell.app().getMainView()->addSubview(setup.get());
    int submits = 0;
    setup->registerForButtonEventSubmit([&](ui::Control*) { ++submits; });
    ASSERT_TRUE(setup->emailField()->becomeFirstResponder());
    setup->emailField()->insertText("\n");
    EXPECT_TRUE(setup->passwordField()->isFirstResponder());
    setup->passwordField()->insertText("\n");
    EXPECT_TRUE(setup->passwordConfField()->isFirstResponder());
    // Two Returns have only moved the focus; the third, from the confirmation, submits.
    EXPECT_EQ(submits, 0);
    setup->passwordConfField()->insertText("\n");
    EXPECT_EQ(submits, 1);
    setup->removeFromSuperview();

    ns::Ref<EmailPasswordView> validate = EmailPasswordView::initValidateWithFrame(ui::Rect(0, 0, 320, 480));
    shell.app().getMainView()->addSubview(validate.get());
    // Shares the counter with the setup form, so one more submit makes it 2.
    validate->registerForButtonEventSubmit([&](ui::Control*) { ++submits; });
    // Starts at the password, the last field of this form whether or not it also asks for an
    // e-mail.
    ASSERT_TRUE(validate->passwordField()->becomeFirstResponder());
    validate->passwordField()->insertText("\n");
    EXPECT_EQ(submits, 2);
    validate->removeFromSuperview();
}

TEST_F(AccountForms, APortraitIsSelectedOnlyByATapWellInsideItsFrame)
{
    // 320 wide at x 0: portrait frames 25..135 and 185..295 across, 100..185 down on the screen;
    // a tap must be more than 5 points inside one.
    ns::Ref<CharacterClassificationChoiceView> choice =
        ns::make<CharacterClassificationChoiceView>(ui::Rect(0, 100, 320, 85));
    shell.app().getMainView()->addSubview(choice.get());
    shell.frame();
    EXPECT_EQ(choice->getSelectedCharacterClassificationID(), CharacterClassificationChoiceView::kNothingSelected);
    // The first frame, 25..135, shrinks by 5 on each side to 30..130: x 30 lies on the edge and is
    // refused, 32 is inside. Down the screen 140 is well within 105..180, so only x decides.
    shell.tap(30, 140); // on the shrunk frame's edge
    EXPECT_EQ(choice->selectedCharacterIndex(), CharacterClassificationChoiceView::kNothingSelected);
    shell.tap(32, 140);
    EXPECT_EQ(choice->selectedCharacterIndex(), 0u);
    shell.tap(160, 140); // between the portraits: nothing changes
    EXPECT_EQ(choice->selectedCharacterIndex(), 0u);
    // The second frame shrinks to 190..290, which holds 230 but not the 160 tapped before.
    shell.tap(230, 140);
    EXPECT_EQ(choice->selectedCharacterIndex(), 1u);
    // The selection also shows in which subviews are hidden, so these checks depend on the order
    // in which the view adds them.
    EXPECT_TRUE(choice->subviews()[0]->isHidden());
    EXPECT_FALSE(choice->subviews()[2]->isHidden());
    EXPECT_NE(choice->getSelectedCharacterClassificationID(), CharacterClassificationChoiceView::kNothingSelected);
    choice->removeFromSuperview();
}

} // namespace
