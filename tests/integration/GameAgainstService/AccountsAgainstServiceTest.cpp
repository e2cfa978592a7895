// The game's account and authentication requests against the real service: every request kind
// from a new installation's first question to a second installation taking the account over,
// each reply read by the game's own reply handling.

#include "integration/GameAgainstService/GameClientFixture.h"

#include "Game/Accounts/AccountReplies.h"
#include "Game/Accounts/AuthenticationRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Character/ResourceInventory.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "support/RefusingPort.h"
#include "support/WaitUntil.h"
#include "support/service/SmtpCatcher.h"
#include "support/testservice/ForwardingGateway.h"
#include "unit/Accounts/AccountTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quelm::test {
namespace {

int deliveredNumber(ns::Object* result)
{
    auto* box = dynamic_cast<AccountReplyNumber*>(result);
    return box ? box->intValue() : -1000;
}

std::string deliveredText(ns::Object* result)
{
    auto* box = dynamic_cast<AccountReplyText*>(result);
    return box ? box->text() : std::string("<not a text>");
}

// Device status numbers of the service.
constexpr int kDeviceUnknown = 3;
constexpr int kDeviceHasAccount = 4;

class AccountsAgainstServiceTest : public GameClientTest
{
protected:
    // Runs one request and waits for its one answer.
    template <typename Call> void answerOf(Call&& call)
    {
        size_t const before = recorder->total();
        call(recorder->success(), recorder->failure());
        ASSERT_TRUE(waitForAnswers(before + 1));
        ASSERT_EQ(recorder->total(), before + 1);
    }
};

TEST_P(AccountsAgainstServiceTest, ANewInstallationCreatesItsAccountAndUsesEveryRequest)
{
    answerOf([&](auto ok, auto failed) { accounts->checkAccountForDeviceOnServer(ok, failed); });
    EXPECT_EQ(deliveredNumber(recorder->lastSuccess().get()), kDeviceUnknown);

    createLocalAccount("Ivo", "ivo@example.org", "secret-1");
    PlayerAccount* account = accounts->getLocalAccount();
    ASSERT_TRUE(account->getCharacterSummary().getCurrentId().hasValidRemoteId());
    unsigned int const serverId = account->getCharacterSummary().getCurrentId().getRemoteId();
    EXPECT_GT(serverId, 0u);
    EXPECT_FALSE(accounts->getLocalDeviceToken().str().empty());
    EXPECT_EQ(ResourceCredentials::getLocalEmail().str(), "ivo@example.org");

    answerOf([&](auto ok, auto failed) { accounts->checkAccountForDeviceOnServer(ok, failed); });
    EXPECT_EQ(deliveredNumber(recorder->lastSuccess().get()), kDeviceHasAccount);

    // The announcement of the pair is answered (its reply is not read).
    answerOf([&](auto ok, auto failed) {
        AuthenticationRepository::Instance()->startAuthentication(onRetainedPtr<NSString>("ivo@example.org"),
                                                                  onRetainedPtr<NSString>("secret-1"), ok, failed);
    });
    EXPECT_EQ(recorder->failureCount(), 0u);

    // A new name (and class), then the account goes up with it.
    answerOf([&](auto ok, auto failed) {
        accounts->setCharacterNameAndClassification(onRetainedPtr<NSString>("Ivor"), 0, ok, failed);
    });
    EXPECT_FALSE(recorder->lastSuccess());
    EXPECT_EQ(account->getCharacter()->getCharacterName().str(), "Ivor");
    answerOf([&](auto ok, auto failed) { accounts->saveLocalCharacterToServerForDevice(ok, failed); });
    EXPECT_EQ(recorder->failureCount(), 0u);
    EXPECT_TRUE(accounts->isRemoteAccountUptodateNow());
    HttpReply const shown = service().get("characters/" + std::to_string(serverId) + ".xml");
    EXPECT_EQ(shown.value("character.name"), "Ivor");
    EXPECT_EQ(shown.value("character.classification"), "0");

    // How the player stands to another character, before and after asking for a friendship.
    CreatedAccount const bea = service().createAccount("bea");
    onResourcePtr<CharacterSummary> beaHandle(
        ResourceId<CharacterSummary>(static_cast<unsigned int>(bea.id), IResourceId::kRemote));
    answerOf([&](auto ok, auto failed) { accounts->getRelationshipStatusForCharacter(ok, failed, beaHandle); });
    EXPECT_EQ(deliveredNumber(recorder->lastSuccess().get()), 1);
    answerOf([&](auto ok, auto failed) { CharacterSummaryRepository::Instance()->addFriend(beaHandle, ok, failed); });
    EXPECT_EQ(recorder->failureCount(), 0u);
    answerOf([&](auto ok, auto failed) { accounts->getRelationshipStatusForCharacter(ok, failed, beaHandle); });
    EXPECT_EQ(deliveredNumber(recorder->lastSuccess().get()), 3);

    // A forgotten password goes out as mail through the service's relay.
    SmtpCatcher catcher;
    service::PasswordResetSettings mail;
    mail.relay = service::MailRelaySettings{catcher.url(), "noreply@quelm.test", "", ""};
    mail.publicAddress = "http://127.0.0.1:" + std::to_string(service().port()) + "/";
    service().webService().setPasswordResetSettings(mail);
    answerOf([&](auto ok, auto failed) { accounts->forgotPasswordForDevice(ok, failed); });
    EXPECT_EQ(recorder->failureCount(), 0u);
    // The service answers once the mail is queued; its sender sends it on its own.
    ASSERT_TRUE(waitUntil([&] { return catcher.count() == 1; }));
    EXPECT_EQ(catcher.mails()[0].recipients, std::vector<std::string>{"ivo@example.org"});
    answerOf([&](auto ok, auto failed) { accounts->resetRemoteAccountInventories(ok, failed); });
    EXPECT_EQ(recorder->failureCount(), 0u);

    // A taken e-mail is refused with the game's text; a free one replaces the stored pair.
    answerOf([&](auto ok, auto failed) {
        accounts->setEmailPasswordOnServer(onRetainedPtr<NSString>("bea@example.org"),
                                           onRetainedPtr<NSString>("secret-2"), onRetainedPtr<NSString>("secret-2"), ok,
                                           failed);
    });
    EXPECT_EQ(deliveredText(recorder->lastSuccess().get()), "Email not unique");
    std::string const tokenBefore = accounts->getLocalDeviceToken().str();
    answerOf([&](auto ok, auto failed) {
        accounts->setEmailPasswordOnServer(onRetainedPtr<NSString>("ivor@example.org"),
                                           onRetainedPtr<NSString>("secret-2"), onRetainedPtr<NSString>("secret-2"), ok,
                                           failed);
    });
    EXPECT_FALSE(recorder->lastSuccess());
    EXPECT_EQ(recorder->failureCount(), 0u);
    EXPECT_EQ(accounts->getLocalEmail().str(), "ivor@example.org");
    EXPECT_EQ(service().get("authenticate.xml", Credentials{"ivor@example.org", "secret-2"}).status, 200);
    EXPECT_EQ(service().get("authenticate.xml", Credentials{"ivo@example.org", "secret-1"}).status, 401);
    // The new pair revoked the old token; the service handed this installation a new one.
    EXPECT_NE(accounts->getLocalDeviceToken().str(), tokenBefore);

    // This installation downloads its own account with its device token alone.
    answerOf([&](auto ok, auto failed) { accounts->getAccountFromServerForDevice(ok, failed); });
    EXPECT_EQ(recorder->failureCount(), 0u);
    ASSERT_TRUE(accounts->getLocalAccount());
    EXPECT_EQ(accounts->getLocalAccount()->getCharacter()->getCharacterName().str(), "Ivor");
    EXPECT_EQ(accounts->getLocalAccount()->getCharacterSummary().getCurrentId().getRemoteId(), serverId);
}

TEST_P(AccountsAgainstServiceTest, AForgottenPasswordOnAServiceWithoutMailIsAFailureThatSaysSo)
{
    createLocalAccount("Ivo", "ivo@example.org", "secret-1");
    size_t const failuresBefore = recorder->failureCount();
    answerOf([&](auto ok, auto failed) { accounts->forgotPasswordForDevice(ok, failed); });
    ASSERT_EQ(recorder->failureCount(), failuresBefore + 1);
    EXPECT_EQ(deliveredNumber(recorder->lastFailure().get()), AccountRepository::kMailNotSetUpStatus);
}

TEST_P(AccountsAgainstServiceTest, WrongCredentialsOrAnotherDevicesAccountAreFailures)
{
    CreatedAccount const bea = service().createAccount("bea");
    // This installation has no account: a download without credentials is refused ...
    answerOf([&](auto ok, auto failed) { accounts->getAccountFromServerForDevice(ok, failed); });
    EXPECT_EQ(recorder->failureCount(), 1u);
    // ... and so is one with a wrong password.
    answerOf([&](auto ok, auto failed) {
        accounts->getPasswordProtectedAccountFromServerForDevice(onRetainedPtr<NSString>(bea.credentials.email),
                                                                 onRetainedPtr<NSString>("not-hers"), ok, failed);
    });
    EXPECT_EQ(recorder->failureCount(), 2u);
    EXPECT_FALSE(accounts->getLocalAccount());
    // A creation with a taken name and e-mail reports both texts and keeps no account.
    answerOf([&](auto ok, auto failed) {
        accounts->createRemoteAccountThenCreateLocalAccount(
            onRetainedPtr<NSString>(bea.credentials.email), onRetainedPtr<NSString>("secret-9"),
            onRetainedPtr<NSString>("secret-9"), 1, onRetainedPtr<NSString>("BEA"), ok, failed);
    });
    EXPECT_EQ(deliveredText(recorder->lastSuccess().get()), "Character Name not unique Email not unique");
    EXPECT_FALSE(accounts->getLocalAccount());
}

TEST_P(AccountsAgainstServiceTest, ASecondInstallationTakesTheAccountOverWithItsPassword)
{
    // Bea made her account on another device; this installation logs in with her pair.
    CreatedAccount const bea = service().createAccount("bea");
    answerOf([&](auto ok, auto failed) {
        accounts->getPasswordProtectedAccountFromServerForDevice(onRetainedPtr<NSString>(bea.credentials.email),
                                                                 onRetainedPtr<NSString>(bea.credentials.password), ok,
                                                                 failed);
    });
    ASSERT_EQ(recorder->failureCount(), 0u);
    ASSERT_TRUE(accounts->getLocalAccount());
    EXPECT_EQ(accounts->getLocalAccount()->getCharacter()->getCharacterName().str(), "bea");
    // The service made this installation the account's device and gave it its token.
    std::string const token = accounts->getLocalDeviceToken().str();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_NE(token, bea.token);

    answerOf([&](auto ok, auto failed) { accounts->checkAccountForDeviceOnServer(ok, failed); });
    EXPECT_EQ(deliveredNumber(recorder->lastSuccess().get()), kDeviceHasAccount);
    // From now on the token alone downloads it, here; the old device's token no longer does (the
    // service asks for the e-mail and password instead).
    answerOf([&](auto ok, auto failed) { accounts->getAccountFromServerForDevice(ok, failed); });
    EXPECT_EQ(recorder->failureCount(), 0u);
    EXPECT_EQ(
        service()
            .get("accounts/" + bea.device + "/init_account.xml", std::nullopt, {{"X-Quelm-Device-Token", bea.token}})
            .status,
        401);
    // The other device still reaches the account with the pair (and takes it back so).
    HttpReply const back = service().get("accounts/" + bea.device + "/init_account.xml", bea.credentials);
    EXPECT_EQ(back.status, 200);
    EXPECT_EQ(back.headers.count("x-quelm-device-token"), 1u);
}

// The service took an upload whose reply this installation never read (the account file is what it
// was as the upload left, as a kill leaves it); 200 uploads then fail with the service out of
// reach. The next upload's refusal names the first as this installation's own: the copy moves on
// from it, with nothing to meet or choose.
TEST_P(AccountsAgainstServiceTest, AnUploadTakenWithItsReplyLostStaysThisInstallationsOwnThroughFailedUploads)
{
    createLocalAccount("Ivo", "ivo@example.org", "secret-1");
    std::string const device = PlayerAccount::getDeviceIdentifier();
    std::string const token = accounts->getLocalDeviceToken().str();
    auto heldRevision = [&] {
        HttpReply const status = service().get("accounts/" + device + "/device_id_exists_status", std::nullopt,
                                               {{AccountRepository::kDeviceTokenHeader, token}});
        auto const header = status.headers.find("x-quelm-account-revision");
        return header == status.headers.end() ? std::string() : header->second;
    };
    std::string const before = heldRevision();
    ASSERT_EQ(before, std::to_string(accounts->remoteRevision()));
    auto relaunchAgainst = [&](std::string const& url) { accounts = accounttest::relaunchAccountsAgainst(url); };
    auto upload = [&] {
        size_t const answers = recorder->total();
        accounts->saveAccountData(recorder->success(), recorder->failure());
        return waitForAnswers(answers + 1);
    };

    std::filesystem::path const file = TransactionalSaveFile::getSavePathForFile(AccountRepository::kSaveFileName);
    accounts->getLocalAccount()->getCharacter()->updateInventory(ResourceInventory(), 5);
    accounts->saveAccountData();
    std::stringstream asItLeft;
    asItLeft << std::ifstream(file, std::ios::binary).rdbuf();
    ASSERT_TRUE(webtest::runUntil([&] { return accounts->uploadsInFlight() == 0; }));
    std::string const taken = heldRevision();
    ASSERT_NE(taken, before) << "the service did not take the upload";
    AccountRepository::Shutdown();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << asItLeft.str();

    RefusingPort down;
    ASSERT_NE(down.port(), 0);
    relaunchAgainst(down.baseUrl());
    EXPECT_EQ(std::to_string(accounts->remoteRevision()), before) << "the reply was never applied";
    for (int failed = 0; failed < 200; ++failed) {
        accounts->getLocalAccount()->getCharacter()->updateInventory(ResourceInventory(), 1);
        size_t const failures = recorder->failureCount();
        ASSERT_TRUE(upload());
        ASSERT_EQ(recorder->failureCount(), failures + 1) << "upload " << failed;
    }
    EXPECT_EQ(accounts->uploadsKept(), 1u);

    relaunchAgainst("http://127.0.0.1:" + std::to_string(service().port()) + "/");
    size_t const failures = recorder->failureCount();
    ASSERT_TRUE(upload());
    EXPECT_EQ(recorder->failureCount(), failures) << "the upload made on the copy held answers";
    EXPECT_NE(heldRevision(), taken);
    EXPECT_EQ(std::to_string(accounts->remoteRevision()), heldRevision());
    EXPECT_FALSE(accounts->hasServiceCopyToMeet());
    EXPECT_FALSE(accounts->hasCopiesToChoose());
    EXPECT_TRUE(accounts->isRemoteAccountUptodateNow());
    EXPECT_EQ(accounts->getLocalAccount()->getCharacter()->getNumCrystals(), 205u);
}

// A gateway in front of the service answers uploads the service applied with its own error: a
// load balancer's 502 or 504, or a 500 in place of the reply. Such an answer says nothing of the
// upload, which stays this installation's own: the next upload's refusal (409) names it, and the
// copy moves on from it, synced, with nothing to meet or choose.
TEST_P(AccountsAgainstServiceTest, AGatewaysErrorAfterTheServiceAppliedAnUploadIsNoRefusal)
{
    createLocalAccount("Ivo", "ivo@example.org", "secret-1");
    std::string const device = PlayerAccount::getDeviceIdentifier();
    std::string const token = accounts->getLocalDeviceToken().str();
    auto serviceCopy = [&](int64_t& revision) {
        HttpReply const reply = service().get("accounts/" + device + "/init_account.xml", std::nullopt,
                                              {{AccountRepository::kDeviceTokenHeader, token}});
        auto const header = reply.headers.find("x-quelm-account-revision");
        revision = header == reply.headers.end() ? 0 : std::stoll(header->second);
        return AccountReplies::parseAccount(
            std::span<uint8_t const>(reinterpret_cast<uint8_t const*>(reply.body.data()), reply.body.size()));
    };
    std::string const uploadPath = "accounts/" + device + "/update_account";
    quelm::testing::ForwardingGateway gateway(service().port());
    gateway.forward("POST", uploadPath);
    accounts = accounttest::relaunchAccountsAgainst(gateway.baseUrl());
    auto upload = [&] {
        size_t const answers = recorder->total();
        accounts->saveAccountData(recorder->success(), recorder->failure());
        return waitForAnswers(answers + 1);
    };
    auto play = [&](int crystals) {
        accounts->getLocalAccount()->getCharacter()->updateInventory(ResourceInventory(), crystals);
    };
    for (int const status : {502, 504, 500}) {
        SCOPED_TRACE(status);
        int64_t before = 0;
        ASSERT_TRUE(serviceCopy(before));
        play(5);
        gateway.failNextAfterForwarding("POST", uploadPath, status);
        size_t const failures = recorder->failureCount();
        ASSERT_TRUE(upload());
        ASSERT_EQ(recorder->failureCount(), failures + 1);
        int64_t applied = 0;
        onPointer<PlayerAccount> held = serviceCopy(applied);
        ASSERT_TRUE(held);
        EXPECT_EQ(applied, before + 1) << "the service did not apply the upload";
        EXPECT_EQ(accounts->remoteRevision(), before) << "the gateway's answer was taken as the service's";
        EXPECT_EQ(accounts->uploadsKept(), 1u);

        // Played on: the next upload is refused for the copy the first made, and goes again on it.
        play(1);
        ASSERT_TRUE(upload());
        EXPECT_EQ(recorder->failureCount(), failures + 1) << "the upload made on the copy held answers";
        int64_t now = 0;
        held = serviceCopy(now);
        ASSERT_TRUE(held);
        EXPECT_EQ(now, before + 2);
        EXPECT_EQ(accounts->remoteRevision(), now);
        EXPECT_EQ(held->getCharacter()->getNumCrystals(), accounts->getLocalAccount()->getCharacter()->getNumCrystals());
        EXPECT_TRUE(accounts->isRemoteAccountUptodateNow());
        EXPECT_FALSE(accounts->hasServiceCopyToMeet());
        EXPECT_FALSE(accounts->hasCopiesToChoose());
        EXPECT_EQ(accounts->uploadsKept(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountsAgainstServiceTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

} // namespace
} // namespace quelm::test
