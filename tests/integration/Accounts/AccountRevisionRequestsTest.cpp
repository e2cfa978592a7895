// The account's revision between the game and a loopback web service: the upload names the
// revision its copy was based on and keeps the one the reply tells; a refused upload (409) keeps
// both copies and has the next launch meet the service's; a download meets the local copy and
// keeps the successor, or waits for the player's choice, whose copy not chosen goes to a file.

#include "integration/Accounts/AccountServiceTest.h"
#include "integration/Accounts/ServiceRevisions.h"

#include "Game/Accounts/AccountCopies.h"
#include "Game/Accounts/AccountNotices.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Kernel/Xml/XmlWriter.h"
#include "support/RefusingPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace account_revision_requests {

using accounttest::RevisionKeeper;
using accounttest::withRevision;
using quelm::testing::RecordedRequest;
using quelm::testing::Reply;
using webtest::DelegateRecorder;

class AccountRevisionRequestsTest : public accounttest::AccountServiceTest
{
protected:
    void SetUp() override
    {
        accounttest::AccountServiceTest::SetUp();
        // A set-up account (character 321) with stored credentials, at revision 1.
        service.route("POST", "accounts.xml",
                      withRevision(Reply::xml("<response><was_account_saved>1</was_account_saved><character_id>321"
                                              "</character_id><device_token>" +
                                              std::string(64, 'a') + "</device_token></response>"),
                                   "1"));
        accounts->createRemoteAccountThenCreateLocalAccount("ivo@example.org", "secret-1", "secret-1", 1, "Ivo",
                                                            recorder->success(), recorder->failure());
        EXPECT_TRUE(waitForDelegates());
        recorder = ns::make<DelegateRecorder>();
    }
    // The uploads the service received.
    std::vector<RecordedRequest> uploads()
    {
        std::vector<RecordedRequest> found;
        for (RecordedRequest const& request : service.requests())
            if (request.path == accountPath("update_account"))
                found.push_back(request);
        return found;
    }
    // Uploads the account; the service answers `reply`.
    void upload(Reply const& reply)
    {
        service.route("POST", accountPath("update_account"), reply);
        accounts->saveAccountData(recorder->success(), recorder->failure());
        ASSERT_TRUE(waitForDelegates());
        recorder = ns::make<DelegateRecorder>();
    }
    void addCrystals(int crystals)
    {
        accounts->getLocalAccount()->getCharacter()->updateInventory(ResourceInventory(), crystals);
    }
    // The service's copy of character `character` with `crystals`, downloaded at `revision` (the
    // empty text: a reply that names none).
    void download(unsigned int crystals, char const* revision, unsigned int character = 321u,
                  unsigned int minesStarted = 0, unsigned int worldMapLaunches = 0)
    {
        onPointer<PlayerAccount> remote(new PlayerAccount(1u, "Ivo"));
        remote->setCharacterSummaryByRemoteId(ResourceId<CharacterSummary>(character, IResourceId::kRemote));
        remote->getCharacter()->updateInventory(ResourceInventory(), static_cast<int>(crystals));
        remote->stats().mMining.mNumGamesStarted = minesStarted;
        remote->stats().mWorldMapLaunches = worldMapLaunches;
        onPointer<XmlWriter> writer(new XmlWriter("account"));
        remote->save(writer.get());
        service.route("GET", accountPath("init_account.xml"),
                      withRevision(Reply::xml(writer->buildAndGetDocument()), revision));
        accounts->getAccountFromServerForDevice(recorder->success(), recorder->failure());
        ASSERT_TRUE(waitForDelegates());
        EXPECT_EQ(recorder->successCount(), 1u);
        recorder = ns::make<DelegateRecorder>();
    }
    unsigned int localCrystals() { return accounts->getLocalAccount()->getCharacter()->getNumCrystals(); }
    static std::vector<std::filesystem::path> backups()
    {
        std::vector<std::filesystem::path> found;
        std::filesystem::path const folder =
            std::filesystem::path(TransactionalSaveFile::getSavePathForFile("x")).parent_path();
        for (auto const& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind(AccountCopies::kBackupPrefix, 0) == 0)
                found.push_back(entry.path());
        return found;
    }
    // The crystals of the account a kept copy's file restores.
    static unsigned int crystalsKeptIn(std::filesystem::path const& file)
    {
        AccountRepository::Shutdown();
        std::filesystem::copy_file(file, TransactionalSaveFile::getSavePathForFile(AccountRepository::kSaveFileName),
                                   std::filesystem::copy_options::overwrite_existing);
        AccountRepository::Initialize();
        PlayerAccount* restored = AccountRepository::Instance()->getLocalAccount();
        return restored ? restored->getCharacter()->getNumCrystals() : 0u;
    }
    void relaunchRepository()
    {
        AccountRepository::Shutdown();
        AccountRepository::Initialize();
        accounts = AccountRepository::Instance();
    }
};

TEST_F(AccountRevisionRequestsTest, AnUploadNamesItsBaseAndKeepsTheRevisionTheReplyTells)
{
    EXPECT_EQ(accounts->remoteRevision(), 1) << "the creation's revision";
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::xml(""), "2")));
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(formValue(uploads()[0].body, "account_revision"), "1");
    EXPECT_EQ(accounts->remoteRevision(), 2);
    relaunchRepository();
    EXPECT_EQ(accounts->remoteRevision(), 2) << "the account file keeps it";
    // A reply that names no revision, or a malformed one, leaves the one known.
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::xml(""), "02")));
    EXPECT_EQ(accounts->remoteRevision(), 2);
    EXPECT_EQ(formValue(uploads().back().body, "account_revision"), "2");
}

TEST_F(AccountRevisionRequestsTest, ARefusedUploadKeepsBothCopiesAndTheNextLaunchMeetsTheServices)
{
    addCrystals(5);
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::withStatus(409, "newer"), "4")));
    EXPECT_EQ(localCrystals(), 5u);
    EXPECT_FALSE(accounts->isRemoteAccountUptodateNow());
    EXPECT_EQ(accounts->remoteRevision(), 1) << "the base stays until the copies have met";
    EXPECT_TRUE(accounts->hasServiceCopyToMeet());
    relaunchRepository();
    EXPECT_TRUE(accounts->hasServiceCopyToMeet());
    EXPECT_EQ(localCrystals(), 5u);
    // The service's copy went on too: the player chooses.
    ASSERT_NO_FATAL_FAILURE(download(19, "4"));
    EXPECT_TRUE(accounts->hasCopiesToChoose());
    EXPECT_EQ(localCrystals(), 5u) << "nothing is replaced before the choice";
}

TEST_F(AccountRevisionRequestsTest, AServiceCopyThatWentOnToo_KeepingItWritesTheLocalCopyToAFile)
{
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::xml(""), "2")));
    addCrystals(14);
    ASSERT_NO_FATAL_FAILURE(download(19, "3"));
    ASSERT_TRUE(accounts->hasCopiesToChoose());
    EXPECT_EQ(accounts->serviceCopyToChoose()->getCharacter()->getNumCrystals(), 19u);
    EXPECT_TRUE(backups().empty());
    ASSERT_TRUE(accounts->keepServiceCopy());
    EXPECT_FALSE(accounts->hasCopiesToChoose());
    EXPECT_FALSE(accounts->hasServiceCopyToMeet());
    EXPECT_EQ(localCrystals(), 19u);
    EXPECT_EQ(accounts->remoteRevision(), 3);
    EXPECT_TRUE(accounts->isRemoteAccountUptodateNow());
    EXPECT_EQ(backups().size(), 1u);
    relaunchRepository();
    EXPECT_EQ(localCrystals(), 19u);
}

TEST_F(AccountRevisionRequestsTest, AServiceCopyThatWentOnToo_KeepingTheLocalOneUploadsItAsTheSuccessor)
{
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::xml(""), "2")));
    addCrystals(14);
    ASSERT_NO_FATAL_FAILURE(download(19, "3"));
    service.clearRequests();
    service.route("POST", accountPath("update_account"), withRevision(Reply::xml(""), "4"));
    ASSERT_TRUE(accounts->keepLocalCopy());
    EXPECT_EQ(localCrystals(), 14u);
    ASSERT_TRUE(webtest::runUntil([&] { return accounts->isRemoteAccountUptodateNow(); }));
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(formValue(uploads()[0].body, "account_revision"), "3");
    EXPECT_EQ(accounts->remoteRevision(), 4);
    EXPECT_EQ(backups().size(), 1u) << "the service's copy is kept in a file";
}

// A copy only looked at since it was last in step (the world map opened, a tip seen, across a
// quit) meets a copy played elsewhere: the service's is taken without a question, and nothing is
// sent back. Played here instead, and only looked at elsewhere, this copy is the successor.
TEST_F(AccountRevisionRequestsTest, ACopyOnlyLookedAtGivesWayWithoutAChoice)
{
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::xml(""), "2")));
    ASSERT_NO_FATAL_FAILURE(download(15, "3", 321u, 1, 1));
    ASSERT_EQ(localCrystals(), 15u);
    accounts->changeAccount([&] { ++accounts->getLocalAccount()->stats().mWorldMapLaunches; });
    accounts->getLocalAccount()->getCharacter()->setHintViewed(5);
    ASSERT_TRUE(accounts->writeAccountFile());
    relaunchRepository();
    EXPECT_FALSE(accounts->isRemoteAccountUptodateNow());
    service.clearRequests();
    ASSERT_NO_FATAL_FAILURE(download(27, "4", 321u, 2, 1));
    EXPECT_FALSE(accounts->hasCopiesToChoose());
    EXPECT_EQ(localCrystals(), 27u);
    EXPECT_EQ(accounts->getLocalAccount()->stats().mMining.mNumGamesStarted, 2u);
    EXPECT_EQ(accounts->remoteRevision(), 4);
    EXPECT_TRUE(accounts->isRemoteAccountUptodateNow());
    EXPECT_TRUE(uploads().empty());
    EXPECT_TRUE(backups().empty());

    // Played here (the base is now revision 4, kept across the quit); elsewhere the map was
    // opened and uploaded.
    addCrystals(4);
    ASSERT_TRUE(accounts->writeAccountFile());
    relaunchRepository();
    service.route("POST", accountPath("update_account"), withRevision(Reply::xml(""), "6"));
    ASSERT_NO_FATAL_FAILURE(download(27, "5", 321u, 2, 6));
    EXPECT_FALSE(accounts->hasCopiesToChoose());
    EXPECT_EQ(localCrystals(), 31u);
    ASSERT_TRUE(webtest::runUntil([&] { return accounts->isRemoteAccountUptodateNow(); }));
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(formValue(uploads()[0].body, "account_revision"), "5");
    EXPECT_EQ(accounts->remoteRevision(), 6);
    EXPECT_TRUE(backups().empty());
}

// One installation: the service still holds the copy this one was based on.
TEST_F(AccountRevisionRequestsTest, ADownloadAtTheLocalCopysBaseKeepsItAndUploadsIt)
{
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::xml(""), "2")));
    addCrystals(14);
    service.clearRequests();
    service.route("POST", accountPath("update_account"), withRevision(Reply::xml(""), "3"));
    ASSERT_NO_FATAL_FAILURE(download(0, "2"));
    EXPECT_FALSE(accounts->hasCopiesToChoose());
    EXPECT_EQ(localCrystals(), 14u);
    ASSERT_TRUE(webtest::runUntil([&] { return accounts->isRemoteAccountUptodateNow(); }));
    EXPECT_EQ(formValue(uploads().back().body, "account_revision"), "2");
    EXPECT_TRUE(backups().empty());
}

// No revision on the service's side: this copy counts at least as much, so it stays and is
// uploaded, but the service's copy it overwrites may have gone on too: it is kept in a file.
TEST_F(AccountRevisionRequestsTest, AServiceCopyOverwrittenWithoutAChoiceIsKeptInAFile)
{
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::xml(""), "2")));
    addCrystals(14);
    service.clearRequests();
    service.route("POST", accountPath("update_account"), withRevision(Reply::xml(""), "3"));
    ASSERT_NO_FATAL_FAILURE(download(19, ""));
    EXPECT_FALSE(accounts->hasCopiesToChoose());
    EXPECT_EQ(localCrystals(), 14u);
    ASSERT_TRUE(webtest::runUntil([&] { return accounts->isRemoteAccountUptodateNow(); }));
    std::vector<std::filesystem::path> const kept = backups();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(crystalsKeptIn(kept[0]), 19u);
}

// A character the service never knew (made while it could not be reached), or another account's,
// is replaced by the account signed in to: with progress, it is kept in a file first; with none
// (only named), nothing is written.
TEST_F(AccountRevisionRequestsTest, ACharacterReplacedByAnotherAccountsDownloadIsKeptInAFile)
{
    struct Case
    {
        char const* what;
        bool registered;
        int crystals;
        size_t filesWritten;
    };
    Case const cases[] = {
        {"made here while the service was unreachable", false, 8, 1},
        {"another account's", true, 23, 1},
        {"made here and never played", false, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::filesystem::path const& file : backups())
            std::filesystem::remove(file);
        onPointer<PlayerAccount> local(new PlayerAccount(0u, "Loner"));
        if (c.registered)
            local->setCharacterSummaryByRemoteId(ResourceId<CharacterSummary>(555u, IResourceId::kRemote));
        local->getCharacter()->updateInventory(ResourceInventory(), c.crystals);
        accounts->adoptLocalAccount(local);
        ASSERT_NO_FATAL_FAILURE(download(19, "6"));
        EXPECT_EQ(localCrystals(), 19u) << "the account signed in to replaces it";
        std::vector<std::filesystem::path> const kept = backups();
        ASSERT_EQ(kept.size(), c.filesWritten);
        if (!kept.empty()) {
            EXPECT_EQ(crystalsKeptIn(kept[0]), static_cast<unsigned>(c.crystals));
        }
        accounts = AccountRepository::Instance();
    }
}


// An upload the service took while the program ended before its reply (a quit cut short, a crash):
// the account file named it before it left, so the refusal of the next upload, naming it, is
// known for this installation's own copy. The base moves on and the copy goes again, asking nothing.
TEST_F(AccountRevisionRequestsTest, ARefusalNamingAnUploadWhoseReplyWasLostMovesTheBaseOnAndUploadsAgain)
{
    auto keeper = std::make_shared<RevisionKeeper>();
    service.route("POST", accountPath("update_account"),
                  [keeper](RecordedRequest const& request) {
                      return keeper->answer(formValue(request.body, "account_revision").value_or("0"),
                                            formValue(request.body, "upload_id").value_or(""));
                  });
    keeper->holdReplies = true;
    addCrystals(5);
    accounts->saveAccountData();
    // The service takes the upload; the program is gone before it reads the reply.
    ASSERT_TRUE(webtest::runUntil([&] { return keeper->held() == 2; }));
    relaunchRepository();
    keeper->release();
    EXPECT_EQ(accounts->remoteRevision(), 1) << "the reply was never applied";
    EXPECT_FALSE(accounts->isServiceHoldingThisCopy());

    addCrystals(3);
    accounts->saveAccountData(recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates());
    EXPECT_EQ(recorder->successCount(), 1u) << "the player hears of the upload made on the copy held";
    ASSERT_EQ(uploads().size(), 3u);
    EXPECT_EQ(formValue(uploads()[2].body, "account_revision"), "2");
    EXPECT_EQ(accounts->remoteRevision(), 3);
    EXPECT_FALSE(accounts->hasServiceCopyToMeet());
    EXPECT_FALSE(accounts->hasCopiesToChoose());
    EXPECT_TRUE(accounts->isServiceHoldingThisCopy());
    EXPECT_EQ(localCrystals(), 8u);
    EXPECT_TRUE(backups().empty());
}

// A refusal naming an upload this installation did not send (another computer's, or none) is a
// copy that went on elsewhere: it is met, never uploaded over.
TEST_F(AccountRevisionRequestsTest, ARefusalNamingAnotherInstallationsUploadIsMet)
{
    for (char const* named : {"5e1d0b7a-another-computer", ""}) {
        Reply refused = withRevision(Reply::withStatus(409, "newer"), "4");
        if (*named)
            refused.headers.emplace_back(AccountRepository::kUploadIdHeader, named);
        size_t const before = uploads().size();
        ASSERT_NO_FATAL_FAILURE(upload(refused));
        EXPECT_EQ(uploads().size(), before + 1) << named;
        EXPECT_TRUE(accounts->hasServiceCopyToMeet()) << named;
        EXPECT_EQ(accounts->remoteRevision(), 1) << named;
        EXPECT_FALSE(accounts->isServiceHoldingThisCopy());
    }
    EXPECT_FALSE(formValue(uploads().back().body, "upload_id").value_or("").empty()) << "every upload is named";
}

// The service's copy met again without a revision (the upload that would settle it never went
// through) is the file already kept, and the player is told of it once.
TEST_F(AccountRevisionRequestsTest, AServiceCopyMetAgainIsKeptOnceAndToldOnce)
{
    std::vector<std::string> told;
    accounts->setCopyKeptHandler([&](std::string const& text) { told.push_back(text); });
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::xml(""), "2")));
    addCrystals(14);
    service.route("POST", accountPath("update_account"), Reply::withStatus(500, "down"));
    for (size_t meeting = 1; meeting <= 2; ++meeting) {
        ASSERT_NO_FATAL_FAILURE(download(19, ""));
        EXPECT_FALSE(accounts->hasCopiesToChoose());
        // The local copy goes on to the service, which does not take it now.
        ASSERT_TRUE(webtest::runUntil([&] { return uploads().size() == meeting + 1; }));
        webtest::runUntilIdle();
    }
    EXPECT_FALSE(accounts->isRemoteAccountUptodateNow());
    std::vector<std::filesystem::path> const kept = backups();
    ASSERT_EQ(kept.size(), 1u) << "the same copy was kept twice";
    EXPECT_EQ(crystalsKeptIn(kept[0]), 19u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], AccountNotices::serviceCopyKeptText(kept[0].string()));
    EXPECT_NE(told[0].find(kept[0].filename().string()), std::string::npos);
}

// The notice of a copy kept waits in the account file until the player has seen it: a quit before
// then (the notice told to nobody, or not yet read) tells it at the next launch, once a run; once
// seen, it is never told again, however often the same copy is met.
TEST_F(AccountRevisionRequestsTest, ANoticeNotSeenBeforeAQuitIsToldAtTheNextLaunchAndOnceSeenNeverAgain)
{
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::xml(""), "2")));
    addCrystals(14);
    service.route("POST", accountPath("update_account"), Reply::withStatus(500, "down"));
    // No handler yet (the game has not started): the copy is kept and its notice waits.
    ASSERT_NO_FATAL_FAILURE(download(19, ""));
    ASSERT_TRUE(webtest::runUntil([&] { return uploads().size() == 2; }));
    webtest::runUntilIdle();
    std::vector<std::filesystem::path> const kept = backups();
    ASSERT_EQ(kept.size(), 1u);
    std::string const notice = AccountNotices::serviceCopyKeptText(kept[0].string());
    EXPECT_EQ(accounts->copyKeptNoticesPending(), std::vector<std::string>{notice});

    std::vector<std::string> told;
    auto const listen = [&] { accounts->setCopyKeptHandler([&](std::string const& text) { told.push_back(text); }); };
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        relaunchRepository();
        told.clear();
        listen();
        listen(); // the game started again in the same run
        webtest::runUntilIdle();
        EXPECT_EQ(told, std::vector<std::string>{notice}) << "not told once at the launch after a quit";
    }

    // "OK": gone from the file; the same copy met again says nothing.
    accounts->copyKeptNoticeSeen(notice);
    EXPECT_TRUE(accounts->copyKeptNoticesPending().empty());
    relaunchRepository();
    told.clear();
    listen();
    ASSERT_NO_FATAL_FAILURE(download(19, ""));
    webtest::runUntilIdle();
    EXPECT_TRUE(told.empty()) << "told again after it was seen";
    EXPECT_TRUE(accounts->copyKeptNoticesPending().empty());
    EXPECT_EQ(backups().size(), 1u);
}

// The notice of a copy kept without a choice is marked beside the copy before the copy is written:
// the program ended before the account file was written (it holds the account as it was before the
// download), the next launch still tells it, once; seen, its mark is gone.
TEST_F(AccountRevisionRequestsTest, ANoticeIsToldFromTheKeptCopyWhenTheAccountFileMissedIt)
{
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::xml(""), "2")));
    addCrystals(14);
    ASSERT_TRUE(accounts->writeAccountFile());
    std::filesystem::path const file = TransactionalSaveFile::getSavePathForFile(AccountRepository::kSaveFileName);
    std::stringstream before;
    before << std::ifstream(file, std::ios::binary).rdbuf();
    service.route("POST", accountPath("update_account"), Reply::withStatus(500, "down"));
    ASSERT_NO_FATAL_FAILURE(download(19, ""));
    webtest::runUntilIdle();
    std::vector<std::filesystem::path> const kept = backups();
    ASSERT_EQ(kept.size(), 1u);
    std::string const notice = AccountNotices::serviceCopyKeptText(kept[0].string());
    AccountRepository::Shutdown();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << before.str();

    AccountRepository::Initialize();
    accounts = AccountRepository::Instance();
    EXPECT_EQ(accounts->copyKeptNoticesPending(), std::vector<std::string>{notice});
    std::vector<std::string> told;
    accounts->setCopyKeptHandler([&](std::string const& text) { told.push_back(text); });
    webtest::runUntilIdle();
    EXPECT_EQ(told, std::vector<std::string>{notice});
    // The same copy met again is the one kept: still one notice.
    ASSERT_NO_FATAL_FAILURE(download(19, ""));
    webtest::runUntilIdle();
    EXPECT_EQ(backups().size(), 1u);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(accounts->copyKeptNoticesPending(), std::vector<std::string>{notice});

    accounts->copyKeptNoticeSeen(notice);
    EXPECT_TRUE(accounts->copyKeptNoticesPending().empty());
    relaunchRepository();
    EXPECT_TRUE(accounts->copyKeptNoticesPending().empty());
    EXPECT_EQ(backups().size(), 1u) << "the kept copy stays";
}

// A mark left without its copy (the program ended between the two) tells nothing and goes.
TEST_F(AccountRevisionRequestsTest, AMarkWithoutItsCopyIsRemoved)
{
    std::filesystem::path const folder =
        std::filesystem::path(TransactionalSaveFile::getSavePathForFile("x")).parent_path();
    std::filesystem::path const orphan =
        folder / (std::string(AccountCopies::kNoticePrefix) + "service-copy." + AccountCopies::kBackupPrefix +
                  "2026-01-02-030405.vyml");
    std::ofstream(orphan).flush();
    relaunchRepository();
    EXPECT_TRUE(accounts->copyKeptNoticesPending().empty());
    EXPECT_FALSE(std::filesystem::exists(orphan));
}

// An upload whose name the account file cannot take (the disk full, the folder not writable) does
// not leave: a crash after it would have lost the name of a copy the service may take.
TEST_F(AccountRevisionRequestsTest, AnUploadWhoseNameCannotBeWrittenDoesNotLeave)
{
    using accounttest::DataFolderFault;
    service.route("POST", accountPath("update_account"), withRevision(Reply::xml(""), "2"));
    addCrystals(3);
    for (DataFolderFault::Kind const kind :
         {DataFolderFault::Kind::DiskFull, DataFolderFault::Kind::FolderNotWritable}) {
        SCOPED_TRACE(DataFolderFault::name(kind));
        {
            DataFolderFault const fault(kind);
            accounts->saveLocalCharacterToServerForDevice(recorder->success(), recorder->failure());
            ASSERT_TRUE(waitForDelegates());
        }
        EXPECT_EQ(recorder->failureCount(), 1u);
        recorder = ns::make<DelegateRecorder>();
        EXPECT_TRUE(uploads().empty());
        EXPECT_EQ(accounts->uploadsKept(), 0u);
        EXPECT_EQ(accounts->uploadsInFlight(), 0);
    }
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::xml(""), "2")));
    EXPECT_EQ(uploads().size(), 1u);
    EXPECT_TRUE(accounts->isServiceHoldingThisCopy());
}

// A copy that cannot be written (the disk full, the folder not writable) changes nothing: the
// player's choice stays open with both copies, a copy the service's would overwrite without a
// choice leaves the service's waiting to be met (no upload without a revision goes over it), no
// file is left, and nothing is told.
TEST_F(AccountRevisionRequestsTest, ACopyThatCannotBeKeptLeavesTheChoiceAndTheServicesCopyWaiting)
{
    using accounttest::DataFolderFault;
    ASSERT_NO_FATAL_FAILURE(upload(withRevision(Reply::xml(""), "2")));
    addCrystals(14);
    ASSERT_NO_FATAL_FAILURE(download(19, "3"));
    ASSERT_TRUE(accounts->hasCopiesToChoose());
    for (DataFolderFault::Kind const kind :
         {DataFolderFault::Kind::DiskFull, DataFolderFault::Kind::FolderNotWritable}) {
        SCOPED_TRACE(DataFolderFault::name(kind));
        size_t const sent = uploads().size();
        {
            DataFolderFault const fault(kind);
            EXPECT_FALSE(accounts->keepLocalCopy());
            EXPECT_FALSE(accounts->keepServiceCopy());
        }
        webtest::runUntilIdle();
        EXPECT_TRUE(accounts->hasCopiesToChoose());
        EXPECT_EQ(localCrystals(), 14u);
        EXPECT_EQ(accounts->serviceCopyToChoose()->getCharacter()->getNumCrystals(), 19u);
        EXPECT_EQ(uploads().size(), sent);
        EXPECT_TRUE(accounttest::namesOfKeptCopies().empty());
    }
    ASSERT_TRUE(accounts->keepServiceCopy());
    ASSERT_EQ(backups().size(), 1u);
    EXPECT_EQ(crystalsKeptIn(backups()[0]), 14u);
    accounts = AccountRepository::Instance();

    // The service's copy, named without a revision, would be overwritten by this one's upload.
    std::vector<std::string> told;
    accounts->setCopyKeptHandler([&](std::string const& text) { told.push_back(text); });
    for (std::filesystem::path const& file : backups())
        std::filesystem::remove(file);
    addCrystals(7);
    for (DataFolderFault::Kind const kind :
         {DataFolderFault::Kind::DiskFull, DataFolderFault::Kind::FolderNotWritable}) {
        SCOPED_TRACE(DataFolderFault::name(kind));
        service.clearRequests();
        {
            DataFolderFault const fault(kind);
            ASSERT_NO_FATAL_FAILURE(download(19, ""));
        }
        webtest::runUntilIdle();
        EXPECT_TRUE(accounts->hasServiceCopyToMeet());
        EXPECT_TRUE(uploads().empty()) << "uploaded over the service's copy";
        EXPECT_TRUE(accounttest::namesOfKeptCopies().empty());
        EXPECT_TRUE(told.empty());
        EXPECT_TRUE(accounts->copyKeptNoticesPending().empty());
    }
}

// A copy that knows no revision of the service's (an account made by a service that named none)
// is not uploaded while the service's copy waits for the player's choice: without a revision the
// service would take it over its own.
TEST_F(AccountRevisionRequestsTest, NoUploadWithoutARevisionWhileTheServicesCopyWaitsToBeMet)
{
    // The account made again, by a service that names no revision.
    service.route("POST", "accounts.xml",
                  Reply::xml("<response><was_account_saved>1</was_account_saved><character_id>321"
                             "</character_id><device_token>" +
                             std::string(64, 'b') + "</device_token></response>"));
    accounts->createRemoteAccountThenCreateLocalAccount("ivo@example.org", "secret-1", "secret-1", 1, "Ivo",
                                                        recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates());
    recorder = ns::make<DelegateRecorder>();
    ASSERT_EQ(accounts->remoteRevision(), 0);
    addCrystals(5);
    service.clearRequests();
    service.route("POST", accountPath("update_account"), Reply::xml(""));
    // The service's copy played elsewhere (Mine games this one lacks): the player chooses.
    ASSERT_NO_FATAL_FAILURE(download(19, "", 321u, 3));
    ASSERT_TRUE(accounts->hasCopiesToChoose());
    accounts->saveAccountData(recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates());
    EXPECT_EQ(recorder->failureCount(), 1u);
    EXPECT_TRUE(uploads().empty()) << "an upload without a revision went while the choice was open";

    // Chosen, the local copy goes as the successor of the service's.
    ASSERT_TRUE(accounts->keepLocalCopy());
    ASSERT_TRUE(webtest::runUntil([&] { return uploads().size() == 1; }));
}

// An upload the service took with its reply lost, then any number of uploads that failed (the
// service out of reach or refusing them, both definite answers, or busy, a 503 that tells nothing
// of what was applied), then a launch: the next upload's refusal names the first as this
// installation's own, and the copy moves on from it without a choice.
enum class ReplyLost { ProgramEnded, CutShort };
enum class Failure { Offline, Busy, Refused };

struct UploadFatesCase
{
    ReplyLost lost;
    Failure failure;
    int count;
};

std::string caseName(::testing::TestParamInfo<UploadFatesCase> const& info)
{
    UploadFatesCase const& c = info.param;
    std::string const lost = c.lost == ReplyLost::ProgramEnded ? "ProgramEnded" : "ReplyCutShort";
    std::string const failure = c.failure == Failure::Offline ? "Offline"
                                : c.failure == Failure::Busy  ? "Busy"
                                                              : "Refused";
    return lost + "_Then" + std::to_string(c.count) + failure;
}

class UploadFatesTest : public AccountRevisionRequestsTest, public ::testing::WithParamInterface<UploadFatesCase>
{
protected:
    // The next launch, with the service at `url`.
    void relaunchAgainst(std::string const& url) { accounts = accounttest::relaunchAccountsAgainst(url); }
    // Uploads the account and waits for its answer: a failure.
    void uploadFails()
    {
        accounts->saveAccountData(recorder->success(), recorder->failure());
        ASSERT_TRUE(waitForDelegates());
        ASSERT_EQ(recorder->failureCount(), 1u);
        recorder = ns::make<DelegateRecorder>();
    }
};

TEST_P(UploadFatesTest, AnUploadTakenWithItsReplyLostStaysThisInstallationsOwnHoweverManyFailAfterIt)
{
    UploadFatesCase const c = GetParam();
    auto keeper = std::make_shared<RevisionKeeper>();
    service.route("POST", accountPath("update_account"), [keeper](RecordedRequest const& request) {
        return keeper->answer(formValue(request.body, "account_revision").value_or("0"),
                              formValue(request.body, "upload_id").value_or(""));
    });
    addCrystals(5);
    if (c.lost == ReplyLost::ProgramEnded) {
        // The program is gone before it reads the reply (a quit with the service frozen, a kill).
        keeper->holdReplies = true;
        accounts->saveAccountData();
        ASSERT_TRUE(webtest::runUntil([&] { return keeper->held() == 2; }));
        relaunchRepository();
        keeper->release();
    } else {
        keeper->setCutReplies(true);
        ASSERT_NO_FATAL_FAILURE(uploadFails());
        keeper->setCutReplies(false);
    }
    ASSERT_EQ(keeper->held(), 2) << "the service took it";
    EXPECT_EQ(accounts->remoteRevision(), 1) << "its reply was never applied";
    EXPECT_EQ(accounts->uploadsKept(), 1u);

    quelm::test::RefusingPort down;
    ASSERT_NE(down.port(), 0);
    if (c.failure == Failure::Offline)
        relaunchAgainst(down.baseUrl());
    else
        keeper->setRefuseWith(c.failure == Failure::Busy ? 503 : 400);
    for (int failed = 0; failed < c.count; ++failed) {
        addCrystals(1);
        ASSERT_NO_FATAL_FAILURE(uploadFails()) << "upload " << failed;
    }
    // Those with a definite answer are forgotten; those answered 503 are kept as of unknown fate,
    // the first sent kept past the bound.
    size_t const kept =
        c.failure == Failure::Busy ? std::min<size_t>(1 + c.count, UploadFates::kUnknownKept) : 1u;
    EXPECT_EQ(accounts->uploadsKept(), kept);
    keeper->setRefuseWith(0);
    relaunchAgainst(service.baseUrl());
    EXPECT_EQ(accounts->uploadsKept(), kept);
    EXPECT_FALSE(accounts->isServiceHoldingThisCopy());

    // "Sync With Remote".
    accounts->saveAccountData(recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates());
    EXPECT_EQ(recorder->successCount(), 1u) << "the player hears of the upload made on the copy held";
    EXPECT_EQ(keeper->held(), 3);
    EXPECT_EQ(accounts->remoteRevision(), 3);
    EXPECT_FALSE(accounts->hasServiceCopyToMeet());
    EXPECT_FALSE(accounts->hasCopiesToChoose());
    EXPECT_TRUE(accounts->isServiceHoldingThisCopy());
    EXPECT_EQ(localCrystals(), static_cast<unsigned>(5 + c.count));
    EXPECT_EQ(accounts->uploadsKept(), 0u);
    EXPECT_TRUE(backups().empty());
}

std::vector<UploadFatesCase> uploadFatesCases()
{
    std::vector<UploadFatesCase> cases;
    for (ReplyLost lost : {ReplyLost::ProgramEnded, ReplyLost::CutShort})
        for (Failure failure : {Failure::Offline, Failure::Busy, Failure::Refused})
            for (int count : {24, 200})
                cases.push_back({lost, failure, count});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FailureKindsAndCounts, UploadFatesTest, ::testing::ValuesIn(uploadFatesCases()), caseName);

} // namespace account_revision_requests
