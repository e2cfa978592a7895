// An installation whose account another installation has taken over (signing in there with the
// e-mail and password): its next launch recognises the character, downloads the account as the
// service now holds it, asks for the e-mail and password again and reaches the map, and the
// service makes it the account's device once more. Against the real service and test keyring;
// screenshots of each screen are written for review.

#include "FlowSteps.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordSetupController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountIdentifiedPromptController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "support/service/LoopbackClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

using namespace quelm::test;

namespace {

std::string const kSecondInstallationEmail = "orrin@example.org";
std::string const kSecondInstallationPassword = "harbour&lamp-7";
std::string const kOtherDevice = "0b1c2d3e-4f50-4617-8293-a4b5c6d7e8f9";

class SecondInstallation : public FirstLaunchServiceTest
{
protected:
    std::string deviceStatus(std::string const& device)
    {
        httplib::Client client = quelm::test::loopbackClient(mPort);
        auto reply = client.Get(("/accounts/" + device + "/device_id_exists_status").c_str());
        return reply ? reply->body : "no reply";
    }
};

TEST_F(SecondInstallation, RecognisesTheAccountAnotherInstallationTookAndSynchronisesIt)
{
    ShellHarness shell;
    useService();
    shell.launch();
    ASSERT_NO_FATAL_FAILURE(
        createAccountOnTheSetupScreen(shell, "Orrin", kSecondInstallationEmail, kSecondInstallationPassword));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
        << "the map was not reached";
    if (!AccountRepository::isKeychainAvailable())
        GTEST_SKIP() << "no keyring: the credentials last for one run only";
    std::string const device = PlayerAccount::getDeviceIdentifier();
    shell.terminate();

    // Another installation signs in with the e-mail and password (its retrieve download).
    {
        httplib::Client client = quelm::test::loopbackClient(mPort);
        client.set_basic_auth(kSecondInstallationEmail, kSecondInstallationPassword);
        auto reply = client.Get(("/accounts/" + kOtherDevice + "/init_account.xml").c_str());
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
        EXPECT_FALSE(reply->get_header_value("X-Quelm-Device-Token").empty());
    }
    EXPECT_NE(deviceStatus(device).find(">2<"), std::string::npos) << deviceStatus(device);

    relaunchToTheRecognisedCharacter(shell, "second-installation-prompt");

    tapButton(shell, "Yes");
    AccountEmailPasswordSetupController* setup = nullptr;
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            setup = screenOf<AccountEmailPasswordSetupController>(shell);
            return setup && setup->form();
        },
        kReplyBound))
        << "the account was not synchronised";
    shell.frameForUnseen(1.0);
    EXPECT_EQ(setup->form()->emailField()->text(), kSecondInstallationEmail) << "the e-mail on record is offered";
    shell.screenshot("second-installation-setup");

    typeIntoField(shell, setup->form()->passwordField(), kSecondInstallationPassword);
    typeIntoField(shell, setup->form()->passwordConfField(), kSecondInstallationPassword);
    tapButton(shell, "Submit");
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
        << "the map was not reached";
    shell.frameForUnseen(1.0);
    shell.screenshot("second-installation-map");

    EXPECT_EQ(AccountRepository::Instance()->getLocalAccount()->getCharacter()->getCharacterName().str(), "Orrin");
    EXPECT_FALSE(AccountRepository::Instance()->getLocalDeviceToken().str().empty());
    // This installation holds the account again; the other one is now the recognised one.
    EXPECT_NE(deviceStatus(device).find(">4<"), std::string::npos) << deviceStatus(device);
    EXPECT_NE(deviceStatus(kOtherDevice).find(">2<"), std::string::npos) << deviceStatus(kOtherDevice);
}

} // namespace
