// Changes of the account made while an upload copies it: the character's record (crystals), a
// game's end (when it was last played) and a class change. An upload's acceptance marks the
// account up to date only when its copy holds every change made so far: the service then holds
// exactly what the game holds. First each writer's change made right after the copy was taken
// (the moment the game thread can hit), then the game thread changing the account and writing
// the account file while uploads start on the main thread (also run under ThreadSanitizer).

#include "integration/Accounts/AccountServiceTest.h"

#include "Game/Accounts/LocalAccountSave.h"
#include "Kernel/Xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace account_changes_during_upload {

using quelm::testing::RecordedRequest;
using quelm::testing::Reply;
using webtest::DelegateRecorder;

class AccountChangesDuringUploadTest : public accounttest::AccountServiceTest
{
protected:
    void SetUp() override
    {
        accounttest::AccountServiceTest::SetUp();
        service.route("POST", "accounts.xml",
                      Reply::xml("<response><was_account_saved>1</was_account_saved><character_id>77"
                                 "</character_id><device_token>" +
                                 std::string(64, 'c') + "</device_token></response>"));
        accounts->createRemoteAccountThenCreateLocalAccount("oda@example.org", "secret-1", "secret-1", 1, "Oda",
                                                            recorder->success(), recorder->failure());
        ASSERT_TRUE(waitForDelegates());
        // Each accepted upload makes the next revision.
        service.route("POST", accountPath("update_account"), [this](RecordedRequest const&) {
            Reply reply = Reply::xml("");
            reply.headers.emplace_back(AccountRepository::kAccountRevisionHeader, std::to_string(++mRevision));
            return reply;
        });
    }

    // The uploads the service received, in order.
    std::vector<RecordedRequest> uploads() const
    {
        std::vector<RecordedRequest> found;
        for (RecordedRequest const& request : service.requests())
            if (request.path.ends_with("/update_account"))
                found.push_back(request);
        return found;
    }

    // The account as an upload writes it.
    std::string accountText()
    {
        onPointer<XmlWriter> writer(new XmlWriter("account"));
        accounts->getLocalAccount()->save(writer.get());
        return writer->buildAndGetDocument();
    }

    // One change as the game thread makes it, by turns: the record's own, the one a game's end
    // makes, a class change; now and then the whole-state save writes the file.
    void changeOnce(unsigned int turn)
    {
        PlayerAccount* account = accounts->getLocalAccount();
        switch (turn % 4) {
        case 0:
            account->getCharacter()->updateInventory(ResourceInventory(), 1);
            break;
        case 1:
            accounts->changeAccount([account, turn] { account->notePlayedAt(1.7e9 + turn); });
            break;
        case 2:
            account->changeCharacterClassification(account->getCharacterClassificationId() == 1 ? 2 : 1);
            break;
        default:
            if (turn % 64 == 3)
                accounts->writeAccountFile();
            break;
        }
    }

    std::atomic<int64_t> mRevision{1};
};

// Each writer's change made right after the upload copied the account, before the upload is sent:
// it was not sent, so the acceptance leaves the account not up to date; the next upload sends it.
TEST_F(AccountChangesDuringUploadTest, AChangeMadeAfterTheCopyIsNotMarkedHeld)
{
    struct Case
    {
        char const* writer;
        unsigned int turn; // see changeOnce
    };
    for (Case const& c : {Case{"the character's record", 0}, Case{"a game's end", 1}, Case{"a class change", 2}}) {
        SCOPED_TRACE(c.writer);
        std::string const before = accountText();
        accounts->setUploadCopiedHook([&] { changeOnce(c.turn); });
        auto const upload = ns::make<DelegateRecorder>();
        accounts->saveAccountData(upload->success(), upload->failure());
        accounts->setUploadCopiedHook({});
        ASSERT_TRUE(webtest::runUntil([&] { return upload->total() > 0; }));
        ASSERT_EQ(upload->successCount(), 1u);
        EXPECT_EQ(formValue(uploads().back().body, "account_xml"), before) << "the copy was taken before the change";
        ASSERT_NE(accountText(), before);
        EXPECT_FALSE(accounts->isRemoteAccountUptodateNow()) << "marked up to date though the change was not sent";

        auto const next = ns::make<DelegateRecorder>();
        accounts->saveAccountData(next->success(), next->failure());
        ASSERT_TRUE(webtest::runUntil([&] { return next->total() > 0; }));
        EXPECT_TRUE(accounts->isRemoteAccountUptodateNow());
        EXPECT_EQ(formValue(uploads().back().body, "account_xml"), accountText());
    }
}

// The game thread makes a few changes each round (more each round, so that they fall before,
// during and after the upload's copy over the rounds) while the main thread starts an upload.
TEST_F(AccountChangesDuringUploadTest, AnAcceptedUploadWhileTheGameThreadChangesTheAccountMarksHeldOnlyWhatItSent)
{
    unsigned int turn = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        unsigned int const changes = 1 + static_cast<unsigned int>(round % 20);
        std::atomic<bool> go{false};
        std::thread game([&, first = turn] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (unsigned int n = 0; n < changes; ++n)
                changeOnce(first + n);
        });
        turn += changes;
        auto const upload = ns::make<DelegateRecorder>();
        size_t const before = uploads().size();
        go.store(true);
        accounts->saveAccountData(upload->success(), upload->failure());
        game.join();
        ASSERT_TRUE(webtest::runUntil([&] { return upload->total() > 0; }));
        ASSERT_EQ(upload->successCount(), 1u);
        std::vector<RecordedRequest> const requests = uploads();
        ASSERT_EQ(requests.size(), before + 1);
        if (accounts->isRemoteAccountUptodateNow()) {
            ASSERT_EQ(formValue(requests.back().body, "account_xml"), accountText())
                << "marked up to date though the service lacks a change";
        }
    }
    // Once nothing changes, an upload settles it.
    auto const last = ns::make<DelegateRecorder>();
    accounts->saveAccountData(last->success(), last->failure());
    ASSERT_TRUE(webtest::runUntil([&] { return last->total() > 0; }));
    EXPECT_TRUE(accounts->isRemoteAccountUptodateNow());
    EXPECT_EQ(formValue(uploads().back().body, "account_xml"), accountText());
}

} // namespace account_changes_during_upload
