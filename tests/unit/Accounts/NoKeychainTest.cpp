// Without any Secret Service the account keeps its credentials for the run only: nothing is
// written anywhere else and nothing stops the program.

#include "unit/Accounts/AccountTestSupport.h"

#include "Host/Security/Keychain.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

class NoKeychainTest : public accounttest::AccountTest
{
protected:
    void SetUp() override
    {
        for (char const* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
            if (char const* value = std::getenv(name))
                mSaved.emplace_back(name, value);
            unsetenv(name);
        }
        accounttest::AccountTest::SetUp();
    }
    void TearDown() override
    {
        accounttest::AccountTest::TearDown();
        for (auto const& [name, value] : mSaved)
            setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> mSaved;
};

TEST_F(NoKeychainTest, CredentialsLastForTheRunAndNeverReachAFile)
{
    std::string value;
    EXPECT_EQ(sec::Keychain::find(AccountRepository::kEmailItem, "x", value), sec::KeychainStatus::NotAvailable);
    AccountRepository* accounts = AccountRepository::Instance();
    accounts->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(0u, "Ivo")));
    accounts->saveLocalEmailAndPassword("ivo@example.org", "Unique-Pa55word");
    EXPECT_FALSE(AccountRepository::isKeychainAvailable());
    EXPECT_EQ(accounts->getLocalUserPassword().str(), "Unique-Pa55word");
    ASSERT_TRUE(accounts->writeAccountFile());
    for (auto const& entry : std::filesystem::recursive_directory_iterator(home())) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("Unique-Pa55word"), std::string::npos) << entry.path();
    }
    AccountRepository::Shutdown();
    AccountRepository::Initialize();
    EXPECT_TRUE(AccountRepository::Instance()->doesLocalAccountExist());
    EXPECT_FALSE(AccountRepository::Instance()->hasLocalEmailAndPassword());
}

} // namespace
