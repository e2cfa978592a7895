// The keychain items on a real Secret Service (a gnome-keyring daemon in a private D-Bus
// session, started by with-test-keyring): items found, added, updated and kept apart per state
// folder, and the account's e-mail and password surviving a relaunch.

#include "unit/Accounts/AccountTestSupport.h"

#include "Host/Foundation/Paths.h"
#include "Host/Security/Keychain.h"
#include "Host/Security/PrivateFile.h"

#include <filesystem>

namespace {

class KeychainTest : public accounttest::AccountTest
{
protected:
    void SetUp() override
    {
        std::string probe;
        if (!sec::Keychain::hasSessionBus() ||
            sec::Keychain::find("probe", "probe", probe) == sec::KeychainStatus::NotAvailable)
            GTEST_SKIP() << "no Secret Service answers in this session (run through with-test-keyring)";
        accounttest::AccountTest::SetUp();
    }
    void TearDown() override
    {
        if (AccountRepository::Instance())
            accounttest::AccountTest::TearDown();
    }
};

TEST_F(KeychainTest, AnItemIsAddedThenUpdatedAndRemoved)
{
    std::string const state = home().string();
    std::string value = "untouched";
    EXPECT_EQ(sec::Keychain::find("QuelmTestItem", state, value), sec::KeychainStatus::ItemNotFound);
    EXPECT_EQ(value, "untouched");
    ASSERT_EQ(sec::Keychain::write("QuelmTestItem", state, "first é"), sec::KeychainStatus::Success);
    ASSERT_EQ(sec::Keychain::find("QuelmTestItem", state, value), sec::KeychainStatus::Success);
    EXPECT_EQ(value, "first é");
    ASSERT_EQ(sec::Keychain::write("QuelmTestItem", state, "second"), sec::KeychainStatus::Success);
    ASSERT_EQ(sec::Keychain::find("QuelmTestItem", state, value), sec::KeychainStatus::Success);
    EXPECT_EQ(value, "second");
    // Another state folder has items of its own.
    EXPECT_EQ(sec::Keychain::find("QuelmTestItem", state + "-other", value), sec::KeychainStatus::ItemNotFound);
    EXPECT_EQ(sec::Keychain::remove("QuelmTestItem", state), sec::KeychainStatus::Success);
    EXPECT_EQ(sec::Keychain::remove("QuelmTestItem", state), sec::KeychainStatus::ItemNotFound);
}

TEST_F(KeychainTest, TheAccountsCredentialsSurviveARelaunchAndAFirstLaunchEmptiesThem)
{
    AccountRepository* accounts = AccountRepository::Instance();
    EXPECT_TRUE(AccountRepository::isKeychainAvailable());
    // A first launch: both items exist and hold the empty string.
    std::string value = "x";
    ASSERT_EQ(sec::Keychain::find(AccountRepository::kEmailItem, ns::userStateDirectory(), value),
              sec::KeychainStatus::Success);
    EXPECT_EQ(value, "");

    accounts->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(0u, "Ivo")));
    accounts->saveLocalEmailAndPassword("ivo@example.org", "pa&ss<wörd");
    ASSERT_TRUE(accounts->writeAccountFile());
    AccountRepository::Shutdown();
    AccountRepository::Initialize();
    accounts = AccountRepository::Instance();
    EXPECT_EQ(accounts->getLocalEmail().str(), "ivo@example.org");
    EXPECT_EQ(accounts->getLocalUserPassword().str(), "pa&ss<wörd");

    // An account file without an account takes the credentials with it.
    accounts->adoptLocalAccount(onPointer<PlayerAccount>());
    ASSERT_TRUE(accounts->writeAccountFile());
    AccountRepository::Shutdown();
    AccountRepository::Initialize();
    EXPECT_EQ(AccountRepository::Instance()->getLocalUserPassword().str(), "");
}

// A keyring that appears after runs without one: the device token and the e-mail those runs
// kept in private files move into it (they are newer than what it holds) and the files go.
TEST_F(KeychainTest, WhatRunsWithoutAKeyringKeptMovesIntoOneThatAppears)
{
    AccountRepository* accounts = AccountRepository::Instance();
    accounts->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(0u, "Ivo")));
    accounts->saveLocalEmailAndPassword("ivo@example.org", "pa55word");
    accounts->saveLocalDeviceToken(onRetainedPtr<NSString>(std::string(64, 'a')));
    ASSERT_TRUE(accounts->writeAccountFile());
    AccountRepository::Shutdown();
    // What a run without a keyring left: a newer token, the same e-mail.
    std::string const tokenFile = KeychainEntryWrapper::fallbackPathFor(AccountRepository::kDeviceTokenItem);
    std::string const emailFile = KeychainEntryWrapper::fallbackPathFor(AccountRepository::kEmailItem);
    ASSERT_TRUE(sec::PrivateFile::write(tokenFile, std::string(64, 'b')));
    ASSERT_TRUE(sec::PrivateFile::write(emailFile, "ivo@example.org"));

    AccountRepository::Initialize();
    accounts = AccountRepository::Instance();
    EXPECT_EQ(accounts->getLocalDeviceToken().str(), std::string(64, 'b'));
    EXPECT_EQ(accounts->getLocalEmail().str(), "ivo@example.org");
    EXPECT_FALSE(std::filesystem::exists(tokenFile));
    EXPECT_FALSE(std::filesystem::exists(emailFile));
    std::string value;
    ASSERT_EQ(sec::Keychain::find(AccountRepository::kDeviceTokenItem, ns::userStateDirectory(), value),
              sec::KeychainStatus::Success);
    EXPECT_EQ(value, std::string(64, 'b'));
    // The password, never in a file, stayed in the keyring.
    EXPECT_EQ(accounts->getLocalUserPassword().str(), "pa55word");
}

} // namespace
