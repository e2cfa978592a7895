// A forgotten password as a player meets it: an installation that lost its saves shows
// "Retrieve Account"; "Forgot Password" asks the real service (quelm-service on loopback), which
// mails a link through a loopback SMTP catcher; the link opens the service's page in a real
// headless browser, where the player sets a new password, and the game then takes it. A service
// without a mail relay is reported as such, never as "sent". Screenshots of every step.

#include "FlowSteps.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/LoadingMenu/LoadingViewController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountForgotPasswordController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/AccountRegistration/AccountBrokenConnectionController.h"
#include "Game/StartupMenus/AccountRegistration/AccountCreateController.h"
#include "Game/StartupMenus/AccountRegistration/CharacterClassificationChoiceView.h"
#include "Game/StartupMenus/AccountScreenParts.h"
#include "Host/UIKit/ActionSheet.h"
#include "support/WaitUntil.h"
#include "support/browser/HeadlessChromium.h"
#include "support/service/SmtpCatcher.h"

#include <gtest/gtest.h>
#include <httplib.h>

using namespace quelm::test;

namespace forgotten_password {

class ForgottenPassword : public FirstLaunchServiceTest
{
protected:
    explicit ForgottenPassword(bool withMail = true) : mWithMail(withMail) {}

    void SetUp() override
    {
        if (mWithMail)
            mServiceOptions = {"--smtp-url", catcher.url(), "--mail-from", "noreply@quelm.test"};
        FirstLaunchServiceTest::SetUp();
    }

    void type(ShellHarness& shell, ui::TextField* field, std::string const& text)
    {
        tapView(shell, field);
        shell.frame();
        ASSERT_TRUE(field->isFirstResponder());
        field->setText(""); // as a player clears it before typing
        field->insertText(text);
    }

    // A new player's account made on the creation screen, then the saves lost: the next launch
    // shows "Retrieve Account" with its form (with a keyring or without one).
    bool reachRetrieveAccount(ShellHarness& shell)
    {
        useService();
        shell.launch();
        createAccountOnTheSetupScreen(shell, "Odile", "odile@example.org", "first-secret");
        if (HasFatalFailure())
            return false;
        EXPECT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound));
        relaunchWithoutTheAccountSaves(shell);
        EXPECT_TRUE(shell.frameUntilAnsweredUnseen([&] { return retrieveFormOrConnectionPage(shell); }, kReplyBound));
        EXPECT_EQ(screenOf<AccountBrokenConnectionController>(shell), nullptr) << "the connection page, not the form";
        shell.frameForUnseen(1.0);
        auto* retrieve = screenOf<AccountEmailPasswordAuthController>(shell);
        return retrieve && retrieve->form();
    }

    // Taps "Forgot Password", confirms, and returns the title of the sheet that answers.
    std::string askForANewPassword(ShellHarness& shell, std::string const& shotPrefix)
    {
        auto* retrieve = screenOf<AccountEmailPasswordAuthController>(shell);
        tapButton(shell, "Forgot Password");
        EXPECT_TRUE(
            shell.frameUntilUnseen([&] { return retrieve->actionSheet() && retrieve->actionSheet()->superview(); }));
        shell.frameForUnseen(0.5);
        shell.screenshot(shotPrefix + "-confirm");
        tapButton(shell, "OK");
        std::string answer;
        EXPECT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] {
                ui::ActionSheet* sheet = retrieve->actionSheet();
                if (sheet && sheet->superview() &&
                    sheet->title() != AccountEmailPasswordAuthController::kForgotQuestion)
                    answer = sheet->title();
                return !answer.empty();
            },
            kReplyBound));
        shell.frameForUnseen(0.5);
        shell.screenshot(shotPrefix + "-answer");
        return answer;
    }

    // The title of the sheet that `page` shows once the service has answered; `shot` is its picture.
    template <typename Page> std::string sheetAnswer(ShellHarness& shell, Page* page, std::string const& shot)
    {
        std::string answer;
        EXPECT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] {
                if (page->actionSheet() && page->actionSheet()->superview())
                    answer = page->actionSheet()->title();
                return !answer.empty();
            },
            kReplyBound));
        shell.frameForUnseen(0.5);
        shell.screenshot(shot);
        return answer;
    }

    // The "Forgot Password" page pushed over the creation screen (no screen of the flow opens
    // it), its request sent; the title of the sheet that answers. The page is left on "OK".
    std::string sendFromTheForgotPasswordPage(ShellHarness& shell, std::string const& shotPrefix)
    {
        useService();
        shell.launch();
        EXPECT_TRUE(shell.frameUntilAnsweredUnseen([&] { return screenOf<AccountCreateController>(shell) != nullptr; },
                                                   kReplyBound));
        AccountCreateController* create = screenOf<AccountCreateController>(shell);
        if (!create)
            return "";
        VYUINavigationController* navigation = create->getNavigationController();
        auto page = ns::make<AccountForgotPasswordController>();
        navigation->pushViewController(page.get(), true);
        shell.frameForUnseen(1.0);
        EXPECT_EQ(page->title(), "Forgot Password");
        EXPECT_EQ(page->shortTitle(), "Password");
        EXPECT_EQ(page->ownLoadingScreen()->message(), "Downloading");
        // No e-mail here yet: the page asks for it and sends nothing without one.
        if (!page->emailField())
            return "no e-mail field";
        EXPECT_EQ(page->emailField()->text(), "");
        page->onSubmitButtonHasBeenPressed(nullptr);
        EXPECT_EQ(page->ownLoadingScreen()->message(), "Downloading");
        page->emailField()->setText("nobody@example.org");
        page->onSubmitButtonHasBeenPressed(nullptr);
        EXPECT_EQ(page->ownLoadingScreen()->message(), "Transfering Account");
        std::string const answer = sheetAnswer(shell, page.get(), shotPrefix);
        tapButton(shell, "OK");
        shell.frameForUnseen(1.0);
        mPageStillShown = navigation->topViewController() == page.get();
        return answer;
    }

    SmtpCatcher catcher;
    bool mPageStillShown = false;

private:
    bool mWithMail;
};

class ForgottenPasswordWithoutMail : public ForgottenPassword
{
protected:
    ForgottenPasswordWithoutMail() : ForgottenPassword(false) {}
};

TEST_F(ForgottenPassword, TheMailedLinkSetsANewPasswordThatTheGameThenTakes)
{
    ShellHarness shell;
    ASSERT_TRUE(reachRetrieveAccount(shell)) << "no \"Retrieve Account\" form";
    shell.screenshot("forgot-retrieve-account");
    // The e-mail on record is kept with the lost saves, and the link goes to it.
    auto* form = screenOf<AccountEmailPasswordAuthController>(shell)->form();
    ASSERT_NE(form->emailLabel(), nullptr) << "the e-mail is filled in";
    EXPECT_EQ(form->emailLabel()->text(), "odile@example.org");
    EXPECT_EQ(askForANewPassword(shell, "forgot-sent"), AccountScreenParts::kResetLinkSentText);
    // The service answers once the mail is queued; its sender sends it on its own.
    ASSERT_TRUE(waitUntil([&] { return catcher.count() == 1; }));
    CaughtMail const mail = catcher.mails()[0];
    EXPECT_EQ(mail.recipients, std::vector<std::string>{"odile@example.org"});
    std::string const marker = "password_reset?token=";
    size_t const at = mail.data.find("http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << mail.data;
    std::string const link = mail.data.substr(at, mail.data.find("\r\n", at) - at);
    ASSERT_NE(link.find(marker), std::string::npos);
    tapButton(shell, "Ok");

    // The player opens the link in a browser and chooses a new password.
    {
        HeadlessChromium browser;
        ASSERT_TRUE(browser.open(link));
        ASSERT_TRUE(browser.typeInto("password", "second-secret"));
        ASSERT_TRUE(browser.typeInto("password_confirmation", "second-secret"));
        char const* shots = std::getenv("QUELM_TEST_SCREENSHOTS");
        std::filesystem::path const folder = shots && *shots ? shots : shell.home().string();
        browser.screenshot(folder / "forgot-browser-form.png");
        ASSERT_TRUE(browser.click("submit"));
        EXPECT_NE(browser.waitForText("result").find("Go back to the game"), std::string::npos);
        browser.screenshot(folder / "forgot-browser-done.png");
    }

    // The new password opens the account (the service's own tests show the old one no longer
    // does).
    auto* retrieve = screenOf<AccountEmailPasswordAuthController>(shell);
    ASSERT_NE(retrieve, nullptr);
    shell.frameForUnseen(0.5);
    // Without an e-mail on record the form asks for it too.
    if (ui::TextField* email = retrieve->form()->emailField())
        type(shell, email, "odile@example.org");
    type(shell, retrieve->form()->passwordField(), "second-secret");
    shell.frameForUnseen(0.2);
    shell.screenshot("forgot-new-password-typed");
    tapButton(shell, "Submit");
    bool const onMap = shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound);
    shell.frameForUnseen(5.0); // the map has faded in
    shell.screenshot("forgot-new-password-on-the-map");
    ASSERT_TRUE(onMap) << "error line: " << retrieve->form()->errorLabel()->text();
}

// A new computer: the e-mail typed on the creation screen is another account's and the sign-in
// with it is refused; the refusal offers "Forgot Password", whose page takes that e-mail and
// has the link mailed to the account, though this installation never held it.
TEST_F(ForgottenPassword, ANewComputerWhoseSignInIsRefusedAsksForALinkByEmail)
{
    // The account, made on another computer.
    {
        httplib::Client client("127.0.0.1", mPort);
        client.set_read_timeout(120, 0); // the service hashes the password
        auto made = client.Post("/accounts.xml", httplib::Params{{"device_identifier", "another-computer"},
                                                                 {"character_classification_id", "0"},
                                                                 {"name", "Odile"},
                                                                 {"email", "odile@example.org"},
                                                                 {"password", "first-secret"}});
        ASSERT_TRUE(made);
        ASSERT_NE(made->body.find("<was_account_saved>1<"), std::string::npos) << made->body;
    }
    ShellHarness shell;
    useService();
    shell.launch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return screenOf<AccountCreateController>(shell) != nullptr; },
                                               kReplyBound));
    AccountCreateController* create = screenOf<AccountCreateController>(shell);
    shell.frameForUnseen(1.0);
    tapView(shell, create->choiceView()->subviews()[0].get());
    type(shell, create->nameField(), "Odilon");
    type(shell, create->emailField(), "odile@example.org");
    type(shell, create->passwordField(), "not-the-secret");
    type(shell, create->passwordConfField(), "not-the-secret");
    tapButton(shell, "Submit");
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return create->actionSheet() && create->actionSheet()->superview(); }, kReplyBound));
    tapButton(shell, "Sign In");
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            return create->actionSheet() && create->actionSheet()->superview() &&
                   create->actionSheet()->title() == AccountCreateController::kSignInRefusedText;
        },
        kReplyBound))
        << "the refusal does not offer a new password";
    shell.frameForUnseen(0.5);
    shell.screenshot("new-computer-sign-in-refused");
    tapButton(shell, "Forgot Password");
    AccountForgotPasswordController* page = nullptr;
    ASSERT_TRUE(shell.frameUntilUnseen([&] {
        page = screenOf<AccountForgotPasswordController>(shell);
        return page && page->emailField();
    }));
    shell.frameForUnseen(1.0);
    EXPECT_EQ(page->emailField()->text(), "odile@example.org") << "the e-mail typed is filled in";
    shell.screenshot("new-computer-forgot-password");
    tapButton(shell, "Submit");
    std::string const answer = sheetAnswer(shell, page, "new-computer-link-sent");
    EXPECT_EQ(answer, AccountScreenParts::kResetLinkSentText);
    ASSERT_TRUE(waitUntil([&] { return catcher.count() == 1; }));
    EXPECT_EQ(catcher.mails()[0].recipients, std::vector<std::string>{"odile@example.org"});
    tapButton(shell, "OK");
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return screenOf<AccountCreateController>(shell) != nullptr; }))
        << "the page did not go back";
}

TEST_F(ForgottenPasswordWithoutMail, TheGameSaysTheServiceSendsNoMail)
{
    ShellHarness shell;
    ASSERT_TRUE(reachRetrieveAccount(shell)) << "no \"Retrieve Account\" form";
    EXPECT_EQ(askForANewPassword(shell, "forgot-no-mail"), AccountScreenParts::kMailNotSetUpText);
    EXPECT_EQ(catcher.count(), 0u);
}

TEST_F(ForgottenPassword, TheForgotPasswordPageSendsTheRequestAndGoesBackOnceSent)
{
    ShellHarness shell;
    // This installation has no account yet: the service answers as for any other.
    EXPECT_EQ(sendFromTheForgotPasswordPage(shell, "forgot-page-sent"), AccountScreenParts::kResetLinkSentText);
    EXPECT_FALSE(mPageStillShown);
    EXPECT_EQ(catcher.count(), 0u);
}

TEST_F(ForgottenPasswordWithoutMail, TheForgotPasswordPageSaysTheServiceSendsNoMail)
{
    ShellHarness shell;
    EXPECT_EQ(sendFromTheForgotPasswordPage(shell, "forgot-page-no-mail"), AccountScreenParts::kMailNotSetUpText);
    EXPECT_TRUE(mPageStillShown);
}

} // namespace forgotten_password
