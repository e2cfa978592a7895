// Two copies of one account meeting: which one is simply the other's successor, when the player
// has to choose, and the file that keeps the copy not chosen (brought back by renaming it).

#include "unit/Accounts/AccountTestSupport.h"

#include "Config/ApplicationSaveFiles.h"
#include "Game/Accounts/AccountCopies.h"
#include "Game/Accounts/AccountReplies.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Host/Foundation/FileManager.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace account_copies_test {

using AccountCopies::Outcome;

class AccountCopiesTest : public accounttest::AccountTest
{
protected:
    // The account as the service made it, then as it was when both installations had it.
    static onPointer<PlayerAccount> copy(unsigned int crystals, unsigned int minesStarted)
    {
        onPointer<PlayerAccount> account(new PlayerAccount(1u, "Wren"));
        account->setCharacterSummaryByRemoteId(ResourceId<CharacterSummary>(7u, IResourceId::kRemote));
        account->getCharacter()->updateInventory(ResourceInventory(), static_cast<int>(crystals));
        account->stats().mMining.mNumGamesStarted = minesStarted;
        account->stats().mMining.mTotalTimePlayed = 60.0 * minesStarted;
        return account;
    }
};

TEST_F(AccountCopiesTest, TheSuccessorIsKeptAndTwoCopiesThatBothWentOnAreLeftToThePlayer)
{
    struct Case
    {
        char const* what;
        unsigned int localCrystals, localMines;
        int64_t localBase;
        bool localChanged;
        unsigned int serviceCrystals, serviceMines;
        int64_t serviceRevision;
        Outcome expected;
    };
    Case const cases[] = {
        {"the same progress", 12, 6, 3, true, 12, 6, 5, Outcome::TakeService},
        {"nothing played here since the base", 12, 6, 3, false, 19, 7, 5, Outcome::TakeService},
        {"nothing played here, the service lost revisions", 12, 6, 5, false, 9, 5, 3, Outcome::KeepLocal},
        {"one installation: played on offline", 14, 8, 5, true, 12, 6, 5, Outcome::KeepLocal},
        {"another installation ahead in crystals", 14, 7, 3, true, 19, 7, 5, Outcome::Choose},
        {"this installation ahead in games, the other in crystals", 12, 9, 3, true, 19, 7, 5, Outcome::Choose},
        {"this installation ahead in everything, the service moved on", 30, 9, 3, true, 19, 7, 5, Outcome::Choose},
        {"no base known: counts show this copy can have come from the other", 14, 8, 0, true, 19, 6, 5,
         Outcome::KeepLocalKeepingService},
        {"no base known: the other played more", 14, 6, 0, true, 19, 7, 5, Outcome::Choose},
        {"a service without revisions, this copy counts more", 14, 8, 0, true, 19, 6, 0,
         Outcome::KeepLocalKeepingService},
    };
    for (Case const& c : cases) {
        onPointer<PlayerAccount> local = copy(c.localCrystals, c.localMines);
        onPointer<PlayerAccount> service = copy(c.serviceCrystals, c.serviceMines);
        EXPECT_EQ(AccountCopies::meet({*local, c.localBase, c.localChanged}, {*service, c.serviceRevision}), c.expected)
            << c.what;
    }
}

// Tips seen are what the player looked at: a copy can have come from another that saw other tips,
// and both hold the same progress.
TEST_F(AccountCopiesTest, HintsSeenAreNoProgress)
{
    onPointer<PlayerAccount> local = copy(12, 6);
    onPointer<PlayerAccount> service = copy(12, 6);
    service->getCharacter()->setHintViewed(4);
    EXPECT_TRUE(AccountCopies::countsAtLeast(*local, *service)) << "a hint seen only elsewhere";
    local->getCharacter()->setHintViewed(9);
    EXPECT_TRUE(AccountCopies::countsAtLeast(*local, *service)) << "another hint";
    EXPECT_TRUE(AccountCopies::sameProgress(*local, *service));
    // A count of progress that only grows is: one Mine game more elsewhere.
    ++service->stats().mMining.mNumGamesStarted;
    EXPECT_FALSE(AccountCopies::countsAtLeast(*local, *service));
    EXPECT_FALSE(AccountCopies::sameProgress(*local, *service));
    // Where the copies were last played is no progress.
    onPointer<PlayerAccount> later = copy(12, 6);
    later->notePlayedAt(1.8e9);
    EXPECT_TRUE(AccountCopies::sameProgress(*later, *copy(12, 6)));
}

TEST_F(AccountCopiesTest, TheSummaryShowsLevelCrystalsGamesAndWhenLastPlayed)
{
    onPointer<PlayerAccount> account = copy(19, 7);
    account->stats().mSmithing.mNumGamesStarted = 2;
    account->notePlayedAt(1.7e9);
    AccountCopies::Summary const summary = AccountCopies::summaryOf(*account);
    EXPECT_EQ(summary.crystals, 19u);
    EXPECT_EQ(summary.gamesPlayed, 9u);
    EXPECT_EQ(summary.level, account->getCharacter()->getNumCompletedChallenges());
    EXPECT_EQ(summary.lastPlayedAt, 1.7e9);
}

TEST_F(AccountCopiesTest, ACharacterOnlyNamedHoldsNoProgress)
{
    EXPECT_FALSE(AccountCopies::hasProgress(*copy(0, 0)));
    EXPECT_TRUE(AccountCopies::hasProgress(*copy(1, 0)));
    EXPECT_TRUE(AccountCopies::hasProgress(*copy(0, 1)));
}

// The copy not chosen is a file of its own; renamed to the account file it is the account again.
TEST_F(AccountCopiesTest, TheCopyNotChosenIsKeptInAFileThatRestoresIt)
{
    onPointer<PlayerAccount> notChosen = copy(19, 7);
    std::optional<std::string> const first = AccountCopies::keepAsBackup(*notChosen, 5, 1.7e9);
    std::optional<std::string> const second = AccountCopies::keepAsBackup(*copy(3, 1), 0, 1.7e9);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second) << "a second copy in the same second gets its own name";
    std::filesystem::path const path(*first);
    EXPECT_EQ(path.parent_path(), std::filesystem::path(TransactionalSaveFile::getSavePathForFile("x")).parent_path());
    EXPECT_EQ(path.filename().string().rfind(AccountCopies::kBackupPrefix, 0), 0u);
    EXPECT_EQ(path.extension(), ".vyml");

    AccountRepository::Shutdown();
    std::filesystem::copy_file(path, TransactionalSaveFile::getSavePathForFile(AccountRepository::kSaveFileName),
                               std::filesystem::copy_options::overwrite_existing);
    AccountRepository::Initialize();
    PlayerAccount* restored = AccountRepository::Instance()->getLocalAccount();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getCharacter()->getNumCrystals(), 19u);
    EXPECT_EQ(restored->stats().mMining.mNumGamesStarted, 7u);
    EXPECT_EQ(restored->getCharacter()->getCharacterName().str(), "Wren");
    // Its upload names the revision it went on from, so the service meets it with its own copy.
    EXPECT_EQ(AccountRepository::Instance()->remoteRevision(), 5);
    EXPECT_FALSE(AccountRepository::Instance()->isRemoteAccountUptodateNow());
    EXPECT_FALSE(AccountRepository::Instance()->hasServiceCopyToMeet());
}

// The same copy met again (a launch after a launch, until the service holds this installation's)
// is kept in the one file written for it; a copy that differs in anything, its revision included,
// gets a file of its own.
TEST_F(AccountCopiesTest, TheSameCopyIsKeptOnce)
{
    auto const keptFiles = [] {
        size_t count = 0;
        std::filesystem::path const folder =
            std::filesystem::path(TransactionalSaveFile::getSavePathForFile("x")).parent_path();
        for (auto const& entry : std::filesystem::directory_iterator(folder))
            count += entry.path().filename().string().rfind(AccountCopies::kBackupPrefix, 0) == 0 ? 1 : 0;
        return count;
    };
    bool written = false;
    std::optional<std::string> const first = AccountCopies::keepAsBackup(*copy(19, 7), 5, 1.7e9, &written);
    ASSERT_TRUE(first);
    EXPECT_TRUE(written);
    std::optional<std::string> const again = AccountCopies::keepAsBackup(*copy(19, 7), 5, 1.7e9 + 3600, &written);
    ASSERT_TRUE(again);
    EXPECT_FALSE(written);
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(keptFiles(), 1u);

    struct Other
    {
        char const* what;
        unsigned int crystals;
        int64_t revision;
    };
    for (Other const& other : {Other{"more crystals", 20, 5}, Other{"another revision", 19, 6}}) {
        SCOPED_TRACE(other.what);
        std::optional<std::string> const kept =
            AccountCopies::keepAsBackup(*copy(other.crystals, 7), other.revision, 1.7e9, &written);
        ASSERT_TRUE(kept);
        EXPECT_TRUE(written);
        EXPECT_NE(*kept, *first);
    }
    EXPECT_EQ(keptFiles(), 3u);
}

// A kept copy is the only record of the progress it holds: its name never holds a copy cut short.
// A write that fails (the disk full, the folder not writable) leaves nothing; a process killed in
// the middle of the write (here by its file size limit) leaves only a temporary file, which the next
// launch removes.
TEST_F(AccountCopiesTest, AKeptCopyIsWrittenWholeOrNotAtAll)
{
    using accounttest::DataFolderFault;
    for (DataFolderFault::Kind const kind :
         {DataFolderFault::Kind::DiskFull, DataFolderFault::Kind::FolderNotWritable}) {
        SCOPED_TRACE(DataFolderFault::name(kind));
        std::optional<std::string> kept;
        {
            DataFolderFault const fault(kind);
            kept = AccountCopies::keepAsBackup(*copy(19, 7), 5, 1.7e9);
        }
        EXPECT_FALSE(kept);
        EXPECT_TRUE(accounttest::namesOfKeptCopies().empty());
    }

    onPointer<PlayerAccount> const account = copy(19, 7);
    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Any byte written to a file ends the process (SIGXFSZ), as a crash would mid-write.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        (void)AccountCopies::keepAsBackup(*account, 5, 1.7e9);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write was not cut short";
    std::vector<std::string> const left = accounttest::namesOfKeptCopies();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].find(ns::FileManager::kTemporaryMark), std::string::npos) << left[0] << " holds a copy cut short";
    ApplicationSaveFiles::finishInterruptedSave();
    EXPECT_TRUE(accounttest::namesOfKeptCopies().empty());
    // The next write is whole.
    std::optional<std::string> const kept = AccountCopies::keepAsBackup(*account, 5, 1.7e9);
    ASSERT_TRUE(kept);
    EXPECT_EQ(accounttest::namesOfKeptCopies(), std::vector<std::string>{std::filesystem::path(*kept).filename()});
}

TEST(AccountRevisionTest, ARevisionIsReadOnlyWhereOneIs)
{
    struct Case
    {
        char const* text;
        std::optional<int64_t> expected;
    };
    Case const cases[] = {
        {"1", 1},
        {"42", 42},
        {"999999999999999999", 999999999999999999LL},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"07", std::nullopt},
        {"-3", std::nullopt},
        {"+3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"3.0", std::nullopt},
        {"1000000000000000000", std::nullopt},
    };
    for (Case const& c : cases)
        EXPECT_EQ(AccountReplies::parseRevision(c.text), c.expected) << '"' << c.text << '"';
}

} // namespace account_copies_test
