// Without any Secret Service the password lasts for the run only and reaches no file; the
// e-mail and this installation's device token are kept in files only the user may read, so the
// next launch signs in with the token. Nothing stops the program.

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

TEST_F(NoKeychainTest, ThePasswordNeverReachesAFileAndTheDeviceTokenOutlivesTheRun)
{
    std::string value;
    EXPECT_EQ(sec::Keychain::find(AccountRepository::kEmailItem, "x", value), sec::KeychainStatus::NotAvailable);
    AccountRepository* accounts = AccountRepository::Instance();
    accounts->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(0u, "Ivo")));
    accounts->saveLocalEmailAndPassword("ivo@example.org", "Unique-Pa55word");
    std::string const token(64, 'c');
    accounts->saveLocalDeviceToken(onRetainedPtr<NSString>(token));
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
    std::filesystem::path const tokenFile = KeychainEntryWrapper::fallbackPathFor(AccountRepository::kDeviceTokenItem);
    ASSERT_TRUE(std::filesystem::is_regular_file(tokenFile));
    EXPECT_EQ(std::filesystem::status(tokenFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    AccountRepository::Shutdown();
    AccountRepository::Initialize();
    AccountRepository* relaunched = AccountRepository::Instance();
    EXPECT_TRUE(relaunched->doesLocalAccountExist());
    EXPECT_FALSE(relaunched->hasLocalEmailAndPassword());
    EXPECT_TRUE(relaunched->hasLocalCredentials());
    EXPECT_EQ(relaunched->getLocalEmail().str(), "ivo@example.org");
    EXPECT_EQ(relaunched->getLocalDeviceToken().str(), token);

    // Forgetting the token (a missing account) removes its file.
    relaunched->saveLocalDeviceToken(std::string());
    EXPECT_FALSE(std::filesystem::exists(tokenFile));
}

// A link planted where the token is kept is replaced, never written through; a file others may
// read is not taken as the token.
TEST_F(NoKeychainTest, TheTokenFileIsNeverWrittenThroughALinkNorReadWhenOthersMayReadIt)
{
    std::filesystem::path const tokenFile = KeychainEntryWrapper::fallbackPathFor(AccountRepository::kDeviceTokenItem);
    std::filesystem::path const target = home() / "elsewhere";
    {
        std::ofstream(target) << "untouched";
    }
    std::filesystem::create_symlink(target, tokenFile);
    AccountRepository::Instance()->saveLocalDeviceToken(onRetainedPtr<NSString>(std::string(64, 'd')));
    std::ifstream in(target);
    std::string const kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "untouched");
    EXPECT_FALSE(std::filesystem::is_symlink(tokenFile));

    std::filesystem::permissions(tokenFile, std::filesystem::perms::group_read, std::filesystem::perm_options::add);
    AccountRepository::Shutdown();
    AccountRepository::Initialize();
    EXPECT_FALSE(AccountRepository::Instance()->hasLocalCredentials());
}

} // namespace
