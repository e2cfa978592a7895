// A player of the build before accounts existed kept the character in "LocalAccount.vyml": the
// first launch with accounts moves it into the account file once and keeps the old file aside.

#include "unit/Accounts/AccountTestSupport.h"

#include "Game/Accounts/LegacyLocalAccount.h"
#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"

#include <filesystem>

namespace {

// The old build's writer of the file: the root scope holding the scope "character".
class OldLocalAccountFile final : public ns::Object
{
public:
    explicit OldLocalAccountFile(onPointer<CharacterDescriptor> character) : mCharacter(std::move(character)) {}
    void save(ns::Object* wrapper)
    {
        ISerializer* stream = static_cast<ISerializerWrapper*>(wrapper)->stream();
        ISerializer::Scope scope(stream, "character", false);
        mCharacter->serialize(stream);
    }
    void ignore(ns::Object*) {}

private:
    onPointer<CharacterDescriptor> mCharacter;
};

class MigrationTest : public accounttest::AccountTest
{
protected:
    void writeOldFile(char const* name, unsigned int crystals)
    {
        CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance();
        onPointer<CharacterDescriptor> character(
            new CharacterDescriptor(name, classes->getCraftingMaleCharacterClassification()));
        character->updateInventory(ResourceInventory(), static_cast<int>(crystals));
        ns::Ref<OldLocalAccountFile> target = ns::make<OldLocalAccountFile>(character);
        onPointer<TransactionalSaveFile> file(new TransactionalSaveFile(
            onRetainedPtr<NSString>("LocalAccount.vyml"), target.get(), &OldLocalAccountFile::ignore,
            &OldLocalAccountFile::save, &OldLocalAccountFile::ignore));
        ASSERT_TRUE(file->writeAndCommit());
    }
    static std::string saved(std::string const& name) { return TransactionalSaveFile::getSavePathForFile(name); }
    void relaunch()
    {
        AccountRepository::Shutdown();
        AccountRepository::Initialize();
    }
};

TEST_F(MigrationTest, TheOldCharacterMovesIntoTheAccountOnceAndTheOldFileIsKept)
{
    writeOldFile("Mira", 250);
    relaunch();
    PlayerAccount* account = AccountRepository::Instance()->getLocalAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->getCharacter()->getCharacterName().str(), "Mira");
    EXPECT_EQ(account->getCharacter()->getNumCrystals(), 250u);
    // The earlier build always played the male class (its file holds none).
    int const male =
        CharacterClassificationRepository::Instance()->getCraftingMaleCharacterClassification()->getUniqueID();
    EXPECT_EQ(account->getCharacterClassificationId(), male);
    EXPECT_TRUE(account->isCharacterSetup());
    EXPECT_TRUE(std::filesystem::exists(saved(AccountRepository::kSaveFileName)));
    EXPECT_FALSE(std::filesystem::exists(saved("LocalAccount.vyml")));
    EXPECT_TRUE(std::filesystem::exists(saved("LocalAccount.vyml.migrated")));

    // Progress made afterwards stays with the account; an old file that turns up again is
    // never read over it.
    account->getCharacter()->updateInventory(ResourceInventory(), 5);
    ASSERT_TRUE(AccountRepository::Instance()->writeAccountFile());
    writeOldFile("Other", 1);
    relaunch();
    account = AccountRepository::Instance()->getLocalAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->getCharacter()->getCharacterName().str(), "Mira");
    EXPECT_EQ(account->getCharacter()->getNumCrystals(), 255u);
}

TEST_F(MigrationTest, WithoutAnOldFileAFirstLaunchHasNoAccount)
{
    relaunch();
    EXPECT_FALSE(AccountRepository::Instance()->doesLocalAccountExist());
    EXPECT_FALSE(LegacyLocalAccount::hasAnyAccountFile(AccountRepository::kSaveFileName));
}

} // namespace
