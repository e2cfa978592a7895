// Replies that arrive after the account moved on: two uploads answered in either order, progress
// made while an upload's reply is on its way, a refusal of credentials replaced meanwhile, and the
// refusal an installation gets once its account is signed in on another computer. The loopback
// service holds each reply until the test lets it go, so the order is the test's.

#include "integration/Accounts/AccountServiceTest.h"

#include "Game/Accounts/AccountNotices.h"
#include "Host/Foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace account_replies_in_flight {

using quelm::testing::RecordedRequest;
using quelm::testing::Reply;
using webtest::DelegateRecorder;

std::string const kFirstToken(64, 'a');
std::string const kSecondToken(64, 'b');

Reply withRevision(Reply reply, int64_t revision)
{
    reply.headers.emplace_back(AccountRepository::kAccountRevisionHeader, std::to_string(revision));
    return reply;
}

// Requests of one route, each held at the service until released by its number (0, 1, ...).
class HeldReplies
{
public:
    explicit HeldReplies(std::vector<Reply> replies) : mReplies(std::move(replies)) {}
    ~HeldReplies() { releaseAll(); }

    Reply answer()
    {
        std::unique_lock<std::mutex> lock(mLock);
        size_t const number = mArrived++;
        mChanged.notify_all();
        mChanged.wait(lock, [&] { return mAll || (number < mReleased.size() && mReleased[number]); });
        return number < mReplies.size() ? mReplies[number] : Reply::withStatus(500);
    }
    size_t arrived() const
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mArrived;
    }
    void release(size_t number)
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mReleased.size() <= number)
            mReleased.resize(number + 1, false);
        mReleased[number] = true;
        mChanged.notify_all();
    }
    void releaseAll()
    {
        std::lock_guard<std::mutex> lock(mLock);
        mAll = true;
        mChanged.notify_all();
    }

private:
    mutable std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<Reply> mReplies;
    std::vector<bool> mReleased;
    size_t mArrived = 0;
    bool mAll = false;
};

class AccountRepliesInFlightTest : public accounttest::AccountServiceTest
{
protected:
    void SetUp() override
    {
        // The test's thread is the program's main thread, as the application marks its own at
        // start: uploads made on other threads are sent from its run loop.
        ns::markMainThread();
        accounttest::AccountServiceTest::SetUp();
        // A set-up account (character 321) with a password and a device token, at revision 1.
        service.route("POST", "accounts.xml",
                      withRevision(Reply::xml("<response><was_account_saved>1</was_account_saved><character_id>321"
                                              "</character_id><device_token>" +
                                              kFirstToken + "</device_token></response>"),
                                   1));
        accounts->createRemoteAccountThenCreateLocalAccount("ivo@example.org", "secret-1", "secret-1", 1, "Ivo",
                                                            recorder->success(), recorder->failure());
        ASSERT_TRUE(waitForDelegates());
        service.clearRequests();
        accounts->setPasswordNeededHandler([this] { ++prompts; });
    }
    void TearDown() override
    {
        if (held)
            held->releaseAll();
        accounttest::AccountServiceTest::TearDown();
    }

    // The uploads are held; `replies` answer them in the order they arrive.
    void holdUploads(std::vector<Reply> replies)
    {
        held = std::make_shared<HeldReplies>(std::move(replies));
        std::shared_ptr<HeldReplies> replies_ = held;
        service.route("POST", accountPath("update_account"),
                      [replies_](RecordedRequest const&) { return replies_->answer(); });
    }
    // Starts an upload and waits until the service holds it: its number among the uploads.
    void startUpload(ns::Ref<DelegateRecorder> const& delegates)
    {
        size_t const before = held->arrived();
        accounts->saveAccountData(delegates->success(), delegates->failure());
        ASSERT_TRUE(webtest::runUntil([&] { return held->arrived() > before; }));
    }
    static bool answered(ns::Ref<DelegateRecorder> const& delegates)
    {
        return webtest::runUntil([&] { return delegates->total() > 0; });
    }
    void addCrystals(int crystals)
    {
        accounts->getLocalAccount()->getCharacter()->updateInventory(ResourceInventory(), crystals);
    }

    std::shared_ptr<HeldReplies> held;
    int prompts = 0;
};

// The game thread's upload and "Sync With Remote" at once, based on one revision: the service
// takes the first (the next revision) and refuses the second for it (409 naming that revision).
// Whatever order the replies come in, the account is up to date only when nothing was added after
// the first copy was taken; what was added is uploaded next, on top of the copy taken.
TEST_F(AccountRepliesInFlightTest, TwoUploadsAnsweredInEitherOrderMarkOnlyWhatWasSentAsHeld)
{
    struct Case
    {
        char const* what;
        bool progressBetweenTheUploads;
        bool refusalFirst;
        bool uptodate;
        // Still to be met with the service's copy (which the next upload settles).
        bool toMeet;
    };
    Case const cases[] = {
        {"the same copy twice, the 409 first", false, true, true, false},
        {"the same copy twice, the 200 first", false, false, true, false},
        {"progress between the two, the 409 first", true, true, false, true},
        {"progress between the two, the 200 first", true, false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t const taken = accounts->remoteRevision() + 1;
        holdUploads({withRevision(Reply::xml(""), taken), withRevision(Reply::withStatus(409, "newer"), taken),
                     withRevision(Reply::xml(""), taken + 1)});
        auto const first = ns::make<DelegateRecorder>();
        auto const second = ns::make<DelegateRecorder>();
        ASSERT_NO_FATAL_FAILURE(startUpload(first));
        if (c.progressBetweenTheUploads)
            addCrystals(7);
        ASSERT_NO_FATAL_FAILURE(startUpload(second));
        for (size_t const number : c.refusalFirst ? std::vector<size_t>{1, 0} : std::vector<size_t>{0, 1}) {
            held->release(number);
            ASSERT_TRUE(answered(number == 0 ? first : second));
        }
        EXPECT_EQ(first->successCount(), 1u);
        EXPECT_EQ(second->failureCount(), 1u);
        EXPECT_EQ(accounts->isRemoteAccountUptodateNow(), c.uptodate);
        EXPECT_EQ(accounts->hasServiceCopyToMeet(), c.toMeet);
        EXPECT_EQ(accounts->remoteRevision(), taken) << "the next upload goes on from the copy taken";

        // The next upload (a game's end) is taken on top of it, and settles both marks.
        auto const next = ns::make<DelegateRecorder>();
        ASSERT_NO_FATAL_FAILURE(startUpload(next));
        held->release(2);
        ASSERT_TRUE(answered(next));
        EXPECT_EQ(formValue(service.requests().back().body, "account_revision"), std::to_string(taken));
        EXPECT_TRUE(accounts->isRemoteAccountUptodateNow());
        EXPECT_FALSE(accounts->hasServiceCopyToMeet());
    }
}

// A 409 naming a newer revision than the other upload's acceptance: another installation's copy
// came in between, which still has to be met.
TEST_F(AccountRepliesInFlightTest, AnAcceptanceDoesNotHideANewerCopyAnotherUploadWasRefusedFor)
{
    holdUploads({withRevision(Reply::xml(""), 2), withRevision(Reply::withStatus(409, "newer"), 3)});
    auto const first = ns::make<DelegateRecorder>();
    auto const second = ns::make<DelegateRecorder>();
    ASSERT_NO_FATAL_FAILURE(startUpload(first));
    ASSERT_NO_FATAL_FAILURE(startUpload(second));
    held->release(1);
    ASSERT_TRUE(answered(second));
    held->release(0);
    ASSERT_TRUE(answered(first));
    EXPECT_TRUE(accounts->hasServiceCopyToMeet());
}

TEST_F(AccountRepliesInFlightTest, ProgressMadeWhileTheReplyIsOnItsWayStaysToBeUploaded)
{
    holdUploads({withRevision(Reply::xml(""), 2), withRevision(Reply::xml(""), 3)});
    auto const upload = ns::make<DelegateRecorder>();
    ASSERT_NO_FATAL_FAILURE(startUpload(upload));
    addCrystals(11);
    held->release(0);
    ASSERT_TRUE(answered(upload));
    EXPECT_FALSE(accounts->isRemoteAccountUptodateNow()) << "the 11 crystals were never sent";
    EXPECT_EQ(accounts->remoteRevision(), 2);

    // The next upload sends them, based on the revision the first made.
    auto const next = ns::make<DelegateRecorder>();
    ASSERT_NO_FATAL_FAILURE(startUpload(next));
    held->release(1);
    ASSERT_TRUE(answered(next));
    EXPECT_TRUE(accounts->isRemoteAccountUptodateNow());
    std::vector<RecordedRequest> const requests = service.requests();
    EXPECT_EQ(formValue(requests.back().body, "account_revision"), "2");
}

// A refusal (401) of the credentials a request went with, arriving after the player typed the new
// password and the download handed a new token: the new ones stay and nobody is asked again. The
// same refusal while they are still the stored ones forgets them and asks once.
TEST_F(AccountRepliesInFlightTest, ALateRefusalOfReplacedCredentialsKeepsTheNewOnes)
{
    for (bool const replacedMeanwhile : {true, false}) {
        SCOPED_TRACE(replacedMeanwhile ? "replaced meanwhile" : "still stored");
        holdUploads({Reply::withStatus(401, "credentials needed")});
        auto const upload = ns::make<DelegateRecorder>();
        ASSERT_NO_FATAL_FAILURE(startUpload(upload));
        if (replacedMeanwhile) {
            accounts->saveLocalEmailAndPassword(onRetainedPtr<NSString>("ivo@example.org"),
                                                onRetainedPtr<NSString>("secret-2"));
            accounts->saveLocalDeviceToken(onRetainedPtr<NSString>(kSecondToken));
        }
        held->release(0);
        ASSERT_TRUE(answered(upload));
        webtest::runUntilIdle();
        if (replacedMeanwhile) {
            EXPECT_EQ(accounts->getLocalUserPassword().str(), "secret-2");
            EXPECT_EQ(accounts->getLocalDeviceToken().str(), kSecondToken);
            EXPECT_FALSE(accounts->isPasswordNeeded());
            EXPECT_EQ(prompts, 0);
        } else {
            EXPECT_EQ(accounts->getLocalUserPassword().str(), "");
            EXPECT_EQ(accounts->getLocalDeviceToken().str(), "");
            EXPECT_TRUE(accounts->isPasswordNeeded());
            EXPECT_EQ(prompts, 1);
        }
    }
}

// Signed in on another computer with the password, the account is that computer's: this one's
// upload is refused (403) though its password is right. The password is asked for once, saying
// why; the progress held back stays, to be uploaded once the password brings the account back.
TEST_F(AccountRepliesInFlightTest, AnAccountNowUsedOnAnotherComputerAsksForThePasswordOnceAndKeepsTheProgress)
{
    service.route("POST", accountPath("update_account"), Reply::withStatus(403, "the device is not this account's"));
    addCrystals(9);
    for (int upload = 0; upload < 2; ++upload) {
        auto const delegates = ns::make<DelegateRecorder>();
        accounts->saveAccountData(delegates->success(), delegates->failure());
        ASSERT_TRUE(answered(delegates));
        ASSERT_EQ(delegates->failureCount(), 1u);
        auto* status = dynamic_cast<AccountReplyNumber*>(delegates->lastFailure().get());
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->intValue(), 403);
    }
    webtest::runUntilIdle();
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(accounts->isPasswordNeeded());
    EXPECT_TRUE(accounts->isAccountUsedElsewhere());
    EXPECT_STREQ(AccountNotices::passwordNeededText(), AccountNotices::kUsedElsewhereText);
    EXPECT_EQ(accounts->getLocalUserPassword().str(), "") << "sent no more: it would be refused again";
    EXPECT_EQ(accounts->getLocalDeviceToken().str(), "");
    EXPECT_EQ(accounts->getLocalEmail().str(), "ivo@example.org") << "kept to fill in the prompt";
    EXPECT_FALSE(accounts->isRemoteAccountUptodateNow());
    EXPECT_EQ(accounts->getLocalAccount()->getCharacter()->getNumCrystals(), 9u);

    // The password typed again: the reason is over.
    accounts->saveLocalEmailAndPassword(onRetainedPtr<NSString>("ivo@example.org"),
                                        onRetainedPtr<NSString>("secret-1"));
    EXPECT_FALSE(accounts->isAccountUsedElsewhere());
    EXPECT_STREQ(AccountNotices::passwordNeededText(), AccountNotices::kPasswordNeededText);
}

// The game thread stops at a focus loss or a quit, maybe before the reply of the upload it made:
// the upload is sent and answered on the main thread, so its reply is applied all the same.
TEST_F(AccountRepliesInFlightTest, AnUploadMadeOnAThreadThatEndsBeforeItsReplyIsApplied)
{
    holdUploads({withRevision(Reply::xml(""), 2)});
    std::thread game([&] {
        addCrystals(3);
        accounts->setRemoteAccountNotUptodate();
        accounts->saveAccountData();
    });
    game.join();
    EXPECT_EQ(accounts->uploadsInFlight(), 1);
    ASSERT_TRUE(webtest::runUntil([&] { return held->arrived() == 1; }));
    held->release(0);
    ASSERT_TRUE(webtest::runUntil([&] { return accounts->uploadsInFlight() == 0; }));
    EXPECT_TRUE(accounts->isRemoteAccountUptodateNow());
    EXPECT_EQ(accounts->remoteRevision(), 2);
    EXPECT_TRUE(accounts->isServiceHoldingThisCopy());
}

// A quit serves the run loop until the upload in flight is answered, within its bound.
TEST_F(AccountRepliesInFlightTest, AQuitWaitsForTheReplyOfTheUploadInFlightWithinItsBound)
{
    holdUploads({withRevision(Reply::xml(""), 2), withRevision(Reply::xml(""), 3)});
    accounts->setRemoteAccountNotUptodate();
    accounts->saveAccountData();
    ASSERT_TRUE(webtest::runUntil([&] { return held->arrived() == 1; }));
    held->release(0);
    EXPECT_TRUE(accounts->awaitUploads(120));
    EXPECT_EQ(accounts->remoteRevision(), 2);
    // A reply that does not come within the bound is left (its upload is named in the file).
    accounts->setRemoteAccountNotUptodate();
    accounts->saveAccountData();
    EXPECT_FALSE(accounts->awaitUploads(0.05));
    EXPECT_EQ(accounts->uploadsInFlight(), 1);
}

// The device status tells which revision the service holds: this copy is held when it is the
// revision this copy is in step with; a newer one, or none told, says it is not; an answer about
// an older revision (sent before an upload was taken) tells nothing. (A token no longer taken:
// see the next test.)
TEST_F(AccountRepliesInFlightTest, TheServiceCopyCheckTellsWhetherTheServiceHoldsThisCopy)
{
    service.route("POST", accountPath("update_account"), withRevision(Reply::xml(""), 4));
    accounts->setRemoteAccountNotUptodate();
    ns::Ref<DelegateRecorder> upload = ns::make<DelegateRecorder>();
    accounts->saveAccountData(upload->success(), upload->failure());
    ASSERT_TRUE(answered(upload));
    ASSERT_EQ(accounts->remoteRevision(), 4);
    struct Case
    {
        int status;
        int64_t revision; // 0: none named
        bool held;
    };
    Case const cases[] = {{4, 4, true},  {4, 5, false}, {4, 4, true}, {3, 0, false}, {4, 4, true},
                          {3, 0, false}, {4, 0, false}, {4, 4, true}, {4, 3, true}};
    for (Case const& c : cases) {
        Reply reply = Reply::xml("<obfuscated_node_name_one>" + std::to_string(c.status) +
                                 "</obfuscated_node_name_one>");
        if (c.revision > 0)
            reply = withRevision(reply, c.revision);
        service.route("GET", accountPath("device_id_exists_status"), reply);
        ns::Ref<DelegateRecorder> check = ns::make<DelegateRecorder>();
        accounts->checkServiceCopy(check->success(), check->failure());
        ASSERT_TRUE(answered(check));
        EXPECT_EQ(accounts->isServiceHoldingThisCopy(), c.held) << c.status << " " << c.revision;
    }
}

// A device status that no longer takes the token the check went with (a new password revoked it,
// or the account moved to another computer, which leaves this device its former one) is a refusal
// of the stored credentials, as an upload's would be: not held, the password asked for once, saying
// why; the e-mail is kept to fill in the prompt. An answer for a token replaced meanwhile, or a
// status that judges no token, asks nothing.
TEST_F(AccountRepliesInFlightTest, ADeviceStatusThatNoLongerTakesTheTokenAsksForThePasswordOnce)
{
    struct Case
    {
        int status;
        bool asks;
        bool usedElsewhere;
    };
    Case const cases[] = {{AccountRepository::kDeviceTokenRevokedStatus, true, false},
                          {AccountRepository::kDeviceFormerlyHadAccountStatus, true, true},
                          {3, false, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.status);
        accounts->saveLocalEmailAndPassword(onRetainedPtr<NSString>("ivo@example.org"),
                                            onRetainedPtr<NSString>("secret-1"));
        accounts->saveLocalDeviceToken(onRetainedPtr<NSString>(kFirstToken));
        prompts = 0;
        service.route(
            "GET", accountPath("device_id_exists_status"),
            Reply::xml("<obfuscated_node_name_one>" + std::to_string(c.status) + "</obfuscated_node_name_one>"));
        for (int check = 0; check < 2; ++check) {
            ns::Ref<DelegateRecorder> delegates = ns::make<DelegateRecorder>();
            accounts->checkServiceCopy(delegates->success(), delegates->failure());
            ASSERT_TRUE(answered(delegates));
            EXPECT_EQ(delegates->successCount(), 1u);
        }
        webtest::runUntilIdle();
        EXPECT_FALSE(accounts->isServiceHoldingThisCopy());
        EXPECT_EQ(prompts, c.asks ? 1 : 0);
        EXPECT_EQ(accounts->isPasswordNeeded(), c.asks);
        EXPECT_EQ(accounts->isAccountUsedElsewhere(), c.usedElsewhere);
        EXPECT_EQ(accounts->getLocalDeviceToken().str(), c.asks ? "" : kFirstToken);
        EXPECT_EQ(accounts->getLocalUserPassword().str(), c.asks ? "" : "secret-1");
        EXPECT_EQ(accounts->getLocalEmail().str(), "ivo@example.org");
    }

    // The answer for a token this installation replaced while the check was out.
    accounts->saveLocalEmailAndPassword(onRetainedPtr<NSString>("ivo@example.org"),
                                        onRetainedPtr<NSString>("secret-1"));
    accounts->saveLocalDeviceToken(onRetainedPtr<NSString>(kFirstToken));
    prompts = 0;
    auto checks = std::make_shared<HeldReplies>(
        std::vector<Reply>{Reply::xml("<obfuscated_node_name_one>5</obfuscated_node_name_one>")});
    service.route("GET", accountPath("device_id_exists_status"),
                  [checks](RecordedRequest const&) { return checks->answer(); });
    ns::Ref<DelegateRecorder> delegates = ns::make<DelegateRecorder>();
    accounts->checkServiceCopy(delegates->success(), delegates->failure());
    ASSERT_TRUE(webtest::runUntil([&] { return checks->arrived() == 1; }));
    accounts->saveLocalDeviceToken(onRetainedPtr<NSString>(kSecondToken));
    checks->release(0);
    ASSERT_TRUE(answered(delegates));
    webtest::runUntilIdle();
    EXPECT_EQ(prompts, 0);
    EXPECT_FALSE(accounts->isPasswordNeeded());
    EXPECT_EQ(accounts->getLocalDeviceToken().str(), kSecondToken);
}

} // namespace account_replies_in_flight
