// The account's revision over loopback HTTP, on both engines: every accepted upload (and a reset)
// advances it, an upload based on an older revision than the one held is refused (409) and never
// applied, a download tells the revision, and an upload that names none (an older game) is taken
// as before.

#include "ServiceHarness.h"

#include <thread>

using namespace quelm::test;

namespace service_revisions {

std::string accountWithChallenges(int challenges)
{
    return "<account><specification><device_identifier>device-Alice</device_identifier></specification>"
           "<character_classification_id>0</character_classification_id>"
           "<character><specification><name>Alice</name><num_challenges_completed>" +
           std::to_string(challenges) + "</num_challenges_completed></specification></character></account>";
}

class Revisions
{
public:
    explicit Revisions(ServiceHarness& service) : mService(service), mAlice(service.createAccount("Alice")) {}

    // An upload with the device's token, based on `revision` and named `uploadId` when given.
    HttpReply upload(std::string const& document, std::optional<std::string> const& revision,
                     std::optional<std::string> const& uploadId = std::nullopt)
    {
        std::vector<std::pair<std::string, std::string>> fields{{"account_xml", document}};
        if (revision)
            fields.emplace_back("account_revision", *revision);
        if (uploadId)
            fields.emplace_back("upload_id", *uploadId);
        return mService.postForm("accounts/device-Alice/update_account", fields, {},
                                 {{"X-Quelm-Device-Token", mAlice.token}});
    }
    HttpReply download()
    {
        return mService.get("accounts/device-Alice/init_account.xml", {}, {{"X-Quelm-Device-Token", mAlice.token}});
    }
    HttpReply deviceStatus(std::optional<std::string> const& token)
    {
        std::vector<std::pair<std::string, std::string>> headers;
        if (token)
            headers.emplace_back("X-Quelm-Device-Token", *token);
        return mService.get("accounts/device-Alice/device_id_exists_status", {}, headers);
    }
    std::string const& token() const { return mAlice.token; }
    std::string heldChallenges()
    {
        return mService.get("characters/" + std::to_string(mAlice.id) + ".xml")
            .value("character.num_challenges_completed");
    }
    static std::string revisionOf(HttpReply const& reply)
    {
        auto const found = reply.headers.find("x-quelm-account-revision");
        return found == reply.headers.end() ? "none" : found->second;
    }
    static std::string uploadIdOf(HttpReply const& reply)
    {
        auto const found = reply.headers.find("x-quelm-upload-id");
        return found == reply.headers.end() ? "none" : found->second;
    }

private:
    ServiceHarness& mService;
    CreatedAccount mAlice;
};

} // namespace service_revisions

using namespace service_revisions;

TEST_P(QuickHashServiceTest, AcceptedUploadsAdvanceTheRevisionAndAnOlderBaseIsRefused)
{
    Revisions alice(service());
    HttpReply const first = alice.download();
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(Revisions::revisionOf(first), "1") << "a new account is revision 1";

    HttpReply const accepted = alice.upload(accountWithChallenges(7), "1");
    ASSERT_EQ(accepted.status, 200) << accepted.body;
    EXPECT_EQ(Revisions::revisionOf(accepted), "2");
    EXPECT_EQ(Revisions::revisionOf(alice.download()), "2");
    EXPECT_EQ(alice.download().body, accountWithChallenges(7));

    // Another copy based on revision 1 would overwrite revision 2: refused, nothing applied.
    HttpReply const stale = alice.upload(accountWithChallenges(3), "1");
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(Revisions::revisionOf(stale), "2") << "the refusal names the revision held";
    EXPECT_EQ(alice.download().body, accountWithChallenges(7));
    EXPECT_EQ(alice.heldChallenges(), "7");

    // An upload based on the revision held, or on one the service lost (a restored database),
    // loses nothing the service holds.
    EXPECT_EQ(Revisions::revisionOf(alice.upload(accountWithChallenges(8), "2")), "3");
    EXPECT_EQ(Revisions::revisionOf(alice.upload(accountWithChallenges(9), "40")), "4");
    EXPECT_EQ(alice.heldChallenges(), "9");
}

TEST_P(QuickHashServiceTest, AnUploadWithoutARevisionIsTakenAsBefore)
{
    Revisions alice(service());
    HttpReply const older = alice.upload(accountWithChallenges(5), std::nullopt);
    EXPECT_EQ(older.status, 200);
    EXPECT_EQ(Revisions::revisionOf(older), "2") << "it still advances the revision";
    EXPECT_EQ(alice.heldChallenges(), "5");
    EXPECT_EQ(alice.upload(accountWithChallenges(6), std::nullopt).status, 200);
    EXPECT_EQ(alice.heldChallenges(), "6");
    // A newer game's copy based on the revision before the older game's upload is refused.
    EXPECT_EQ(alice.upload(accountWithChallenges(1), "2").status, 409);
    EXPECT_EQ(alice.heldChallenges(), "6");
}

TEST_P(QuickHashServiceTest, AMalformedRevisionIsRefusedAndChangesNothing)
{
    Revisions alice(service());
    for (char const* bad : {"", "0", "01", "-0", "-1", "+2", "1.0", "2x", " 2", "1234567890123456789"}) {
        HttpReply const reply = alice.upload(accountWithChallenges(4), std::string(bad));
        EXPECT_EQ(reply.status, 400) << '"' << bad << '"';
    }
    EXPECT_EQ(Revisions::revisionOf(alice.download()), "1");
    EXPECT_EQ(alice.heldChallenges(), "0");
}

TEST_P(QuickHashServiceTest, AResetIsANewRevision)
{
    Revisions alice(service());
    ASSERT_EQ(alice.upload(accountWithChallenges(7), "1").status, 200);
    HttpReply const reset =
        service().post("accounts/device-Alice/reset_character", "", "application/x-www-form-urlencoded",
                       Credentials{"Alice@example.org", "secret-1"});
    ASSERT_EQ(reset.status, 200);
    EXPECT_EQ(Revisions::revisionOf(reset), "3");
    EXPECT_EQ(alice.upload(accountWithChallenges(7), "2").status, 409) << "a copy from before the reset";
    EXPECT_EQ(alice.heldChallenges(), "0");
    EXPECT_EQ(alice.upload(accountWithChallenges(1), "3").status, 200);
}

// A refusal names the upload that made the revision held, so that the installation that sent it
// knows that copy for its own though it never read its reply; a revision made by a reset or by an
// upload that named none is named by no upload.
TEST_P(QuickHashServiceTest, ARefusalNamesTheUploadThatMadeTheRevisionHeld)
{
    Revisions alice(service());
    ASSERT_EQ(alice.upload(accountWithChallenges(7), "1", "3f9a-01").status, 200);
    HttpReply const refused = alice.upload(accountWithChallenges(8), "1", "3f9a-02");
    ASSERT_EQ(refused.status, 409);
    EXPECT_EQ(Revisions::revisionOf(refused), "2");
    EXPECT_EQ(Revisions::uploadIdOf(refused), "3f9a-01");
    EXPECT_EQ(alice.heldChallenges(), "7");
    ASSERT_EQ(alice.upload(accountWithChallenges(8), "2", "3f9a-02").status, 200);
    ASSERT_EQ(alice.upload(accountWithChallenges(9), "3").status, 200) << "an older game's upload";
    EXPECT_EQ(Revisions::uploadIdOf(alice.upload(accountWithChallenges(1), "1")), "none");
    ASSERT_EQ(service()
                  .post("accounts/device-Alice/reset_character", "", "application/x-www-form-urlencoded",
                        Credentials{"Alice@example.org", "secret-1"})
                  .status,
              200);
    ASSERT_EQ(alice.upload(accountWithChallenges(2), "5", "3f9a-03").status, 200);
    ASSERT_EQ(service()
                  .post("accounts/device-Alice/reset_character", "", "application/x-www-form-urlencoded",
                        Credentials{"Alice@example.org", "secret-1"})
                  .status,
              200);
    EXPECT_EQ(Revisions::uploadIdOf(alice.upload(accountWithChallenges(1), "1")), "none") << "made by a reset";
    // A name that is not one is refused and changes nothing.
    for (std::string const& bad : std::vector<std::string>{"", "a b", "x/y", std::string(65, 'a'), "\xc3\xa9"}) {
        HttpReply const reply = alice.upload(accountWithChallenges(4), "7", bad);
        EXPECT_EQ(reply.status, 400) << '"' << bad << '"';
    }
    EXPECT_EQ(Revisions::revisionOf(alice.download()), "7");
}

// The device's status tells the installation whose token is taken which revision the service
// holds; nobody else learns it.
TEST_P(QuickHashServiceTest, TheDeviceStatusTellsTheTokensHolderTheRevisionHeld)
{
    Revisions alice(service());
    ASSERT_EQ(alice.upload(accountWithChallenges(7), "1").status, 200);
    HttpReply const own = alice.deviceStatus(alice.token());
    ASSERT_EQ(own.status, 200);
    EXPECT_EQ(Revisions::revisionOf(own), "2");
    EXPECT_EQ(Revisions::revisionOf(alice.deviceStatus(std::nullopt)), "none");
    EXPECT_EQ(Revisions::revisionOf(alice.deviceStatus(std::string(64, 'b'))), "none");
}

// Uploads based on the same revision at once: exactly one is applied.
TEST_P(QuickHashServiceTest, OfUploadsBasedOnTheSameRevisionOnlyOneIsApplied)
{
    Revisions alice(service());
    constexpr int kUploads = 6;
    std::vector<int> statuses(kUploads);
    {
        std::vector<std::thread> uploads;
        for (int i = 0; i < kUploads; ++i)
            uploads.emplace_back([&, i] { statuses[i] = alice.upload(accountWithChallenges(10 + i), "1").status; });
        for (std::thread& upload : uploads)
            upload.join();
    }
    int applied = -1;
    for (int i = 0; i < kUploads; ++i) {
        if (statuses[i] == 200) {
            EXPECT_EQ(applied, -1) << "two uploads based on revision 1 were applied";
            applied = i;
        } else {
            EXPECT_EQ(statuses[i], 409);
        }
    }
    ASSERT_NE(applied, -1);
    EXPECT_EQ(alice.heldChallenges(), std::to_string(10 + applied));
    EXPECT_EQ(Revisions::revisionOf(alice.download()), "2");
}
