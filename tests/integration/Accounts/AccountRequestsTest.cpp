// The account requests against a loopback web service: each kind's method, path, body and
// headers on the wire, and what its reply (or its failure) does to the account, the keychain
// values, the save file and the delegates.

#include "integration/Accounts/AccountServiceTest.h"

#include "Game/System/TransactionalSaveFile.h"
#include "Kernel/Resource/ResourceCredentials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using quelm::testing::RecordedRequest;
using quelm::testing::Reply;
using webtest::DelegateRecorder;

// Sixty-four characters standing in for the device token the loopback service hands out on
// creation; later tests compare both the stored token and the request header with it.
std::string const kToken(64, 'a');

// Returns the field names of a form body in the order they were sent, so comparing with a vector
// pins the set of fields and their order. For "a=1&b=2" the first pass ends at the "&" (3), cuts
// "a" and moves to 4; the second finds no further "&" and cuts "b". It relies on an "=" in each
// field and on an "&" inside a value being escaped. An empty body gives an empty list.
std::vector<std::string> formKeys(std::string const& body)
{
    std::vector<std::string> keys;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        // The last field has no "&" after it, so the end of the body closes it; start then becomes
        // size + 1 and the loop ends.
        if (end == std::string::npos)
            end = body.size();
        keys.push_back(body.substr(start, body.find('=', start) - start));
        start = end + 1;
    }
    return keys;
}

// A null result and an object of another type both fail the cast and come back as "<not a text>".
// No expected message equals that, so the comparison in the test fails readably instead of
// dereferencing null.
std::string text(ns::Object* result)
{
    auto* box = dynamic_cast<AccountReplyText*>(result);
    return box ? box->text() : std::string("<not a text>");
}

// Tests drive the repository through `accounts`, let the service answer, and read the outcome from
// `recorder`, whose counts add up over its lifetime. A test that reuses a recorder therefore waits
// for 2 or 3 answers, while one that replaces it starts again from zero.
class AccountRequestsTest : public accounttest::AccountServiceTest
{
protected:
    // The one account request sent (an announcement of new credentials that may follow its
    // reply is not one).
    RecordedRequest onlyRequest()
    {
        // Takes a fresh copy of the request log at each call, so it can serve both as the
        // condition being polled and as the final reading. Announcements are filtered out because
        // they may arrive before or after the moment the test looks.
        auto accountRequests = [&] {
            auto all = service.requests();
            all.erase(std::remove_if(all.begin(), all.end(),
                                     [](RecordedRequest const& r) { return r.path == "authenticate.xml"; }),
                      all.end());
            return all;
        };
        EXPECT_TRUE(webtest::runUntil([&] { return !accountRequests().empty(); }));
        auto requests = accountRequests();
        EXPECT_EQ(requests.size(), 1u);
        // Empties the log so that a later call, or a direct look at service.requests(), does not
        // find this request again.
        service.clearRequests();
        // The checks above do not stop the function, so an empty list is still possible here; a
        // blank request is returned then, as front() on an empty vector is undefined.
        return requests.empty() ? RecordedRequest{} : requests.front();
    }

    // A set-up account on the device with stored credentials and a device token.
    onPointer<PlayerAccount> createAccount()
    {
        // The reply carries no revision header, so an account made here has no service revision to
        // base its uploads on. The upload test depends on this when it lists the exact form
        // fields.
        service.route("POST", "accounts.xml",
                      Reply::xml("<response><was_account_saved>1</was_account_saved><character_id>321</character_id>"
                                 "<device_token>" +
                                 kToken + "</device_token></response>"));
        accounts->createRemoteAccountThenCreateLocalAccount("ivo@example.org", "pa&ss<word", "pa&ss<word", 1, "Ivo",
                                                            recorder->success(), recorder->failure());
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns something.
        EXPECT_TRUE(waitForDelegates());
        // The new credentials are announced to the service too (authenticate.xml).
        EXPECT_TRUE(webtest::runUntil([&] { return service.requestCount() >= 2; }));
        // Cleared after both the creation and its announcement have arrived; clearing sooner would
        // let the late announcement land in the log the test is about to examine.
        service.clearRequests();
        // A new recorder hides the creation's own answer, so the next waitForDelegates() waits for
        // the request under test and its counts start at zero.
        recorder = ns::make<DelegateRecorder>();
        return onPointer<PlayerAccount>(accounts->getLocalAccount());
    }

    bool accountFileExists()
    {
        return std::filesystem::exists(TransactionalSaveFile::getSavePathForFile(AccountRepository::kSaveFileName));
    }
};

TEST_F(AccountRequestsTest, CreationSendsTheFormAndKeepsTheAccountTheCredentialsAndTheToken)
{
    service.route("POST", "accounts.xml",
                  Reply::xml("<response><was_account_saved>1</was_account_saved><character_id>321</character_id>"
                             "<character_name_status_code>1</character_name_status_code>"
                             "<email_status_code>1</email_status_code><device_token>" +
                             kToken + "</device_token></response>"));
    accounts->createRemoteAccountThenCreateLocalAccount("ivo<@example.org", "pa&ss<word", "pa&ss<word", 1, "I[v]o",
                                                        recorder->success(), recorder->failure());
    RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.query, "");
    EXPECT_EQ(formKeys(request.body), (std::vector<std::string>{"device_identifier", "character_classification_id",
                                                                "name", "email", "password"}));
    EXPECT_EQ(formValue(request.body, "device_identifier"), device);
    EXPECT_EQ(formValue(request.body, "character_classification_id"), "1");
    EXPECT_EQ(formValue(request.body, "name"), "I v o");
    EXPECT_EQ(formValue(request.body, "email"), "ivo @example.org");
    // The password goes as typed (escaped for the form, never changed).
    EXPECT_EQ(formValue(request.body, "password"), "pa&ss<word");
    // There are no stored credentials and no token before the first creation, so neither header
    // may appear on this request.
    EXPECT_FALSE(request.header("Authorization"));
    EXPECT_FALSE(request.header(AccountRepository::kDeviceTokenHeader));
    ASSERT_TRUE(waitForDelegates());
    EXPECT_EQ(recorder->successCount(), 1u);
    // Success without an object means the account was accepted. A refusal by the input checks or
    // by the service also arrives through the success delegate, but with a text to show, so
    // callers must look at the object and not just at which delegate ran.
    EXPECT_FALSE(recorder->lastSuccess());

    PlayerAccount* account = accounts->getLocalAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->getCharacter()->getCharacterName().str(), "I v o");
    EXPECT_EQ(account->getCharacterClassificationId(), 1);
    EXPECT_TRUE(account->getCharacterSummary().getCurrentId().hasValidRemoteId());
    EXPECT_EQ(account->getCharacterSummary().getCurrentId().getRemoteId(), 321u);
    EXPECT_EQ(accounts->getLocalEmail().str(), "ivo @example.org");
    EXPECT_EQ(accounts->getLocalUserPassword().str(), "pa&ss<word");
    EXPECT_EQ(accounts->getLocalDeviceToken().str(), kToken);
    EXPECT_TRUE(accounts->isAccountFullySetup());
    // Resource requests now answer challenges with the new pair.
    EXPECT_EQ(ResourceCredentials::getLocalEmail().str(), "ivo @example.org");

    // The file holds the new account with the server's character id as its summary.
    AccountRepository::Shutdown();
    AccountRepository::Initialize();
    // The repository was shut down and built anew, so the pointer has to be fetched again; neither
    // the old `accounts` nor `account`, which belonged to it, may be used past this point.
    accounts = AccountRepository::Instance();
    ASSERT_TRUE(accounts->getLocalAccount());
    EXPECT_EQ(accounts->getLocalAccount()->getCharacterSummary().getCurrentId().getRemoteId(), 321u);
    EXPECT_EQ(accounts->getLocalAccount()->getCharacter()->getCharacterName().str(), "I v o");
}

// The merge takes progress from the kept character and identity from the creation: 400 crystals
// and 12 started games survive, while the name changes from "Ravo" to "Ivo" and the class is the
// one just chosen. The result is a new account object, not the old one altered.
TEST_F(AccountRequestsTest, ACreationKeepsTheProgressOfACharacterKeptBeforeAccounts)
{
    // A character of the earlier build (moved in from its file): never on the service.
    onPointer<CharacterDescriptor> kept(new CharacterDescriptor(
        "Ravo", CharacterClassificationRepository::Instance()->getCraftingMaleCharacterClassification()));
    kept->updateInventory(ResourceInventory(), 400);
    onPointer<PlayerAccount> old(new PlayerAccount(kept));
    old->stats().mMining.mNumGamesStarted = 12;
    accounts->adoptLocalAccount(old);
    onPointer<PlayerAccount> created = createAccount();
    ASSERT_TRUE(created);
    EXPECT_NE(created.get(), old.get());
    EXPECT_EQ(created->getCharacter()->getNumCrystals(), 400u);
    EXPECT_EQ(created->getCharacter()->getCharacterName().str(), "Ivo");
    EXPECT_EQ(created->getCharacterClassificationId(), 1);
    EXPECT_EQ(created->stats().mMining.mNumGamesStarted, 12u);
    // The service has not seen that progress yet.
    EXPECT_FALSE(accounts->isRemoteAccountUptodateNow());

    // A registered account is never merged into another one.
    onPointer<PlayerAccount> again = createAccount();
    // The account being replaced got remote id 321 from the first creation, so its 400 crystals
    // stay behind and the new one starts at 0.
    EXPECT_EQ(again->getCharacter()->getNumCrystals(), 0u);
}

// Refusals made on the device are delivered as a text through the success delegate before the call
// returns. The rows without a message prove the other side of each limit by requiring that a
// request really goes out.
TEST_F(AccountRequestsTest, InputChecksAnswerAtOnceAndSendNothing)
{
    struct Case
    {
        int classId;
        char const* name;
        char const* email;
        char const* password;
        char const* confirmation;
        char const* message; // null: accepted and sent
    };
    // The messages are joined in a fixed order: class and name, e-mail, password, confirmation.
    // The first row breaks all four; the second breaks just the password, which is why its text
    // starts with a blank. A name of 16 letters is refused and one of 15 passes. "<&" counts as
    // two blanks, so it is too short. "abcde" passes as an e-mail without an "@", which shows that
    // the device's check does not ask for one and leaves that judgement to the service.
    Case const cases[] = {
        {-1, "Iv", "a@b", "abcd", "abce",
         "Please choose and name your character.  Character name must have between 3 and 15 characters. Email must "
         "be a valid email address. Password must be at least 6 characters. Password doesn't match Password "
         "Confirmation."},
        {0, "Ivo", "ivo@example.org", "abcde", "abcde", " Password must be at least 6 characters."},
        {-1, "Ivo", "ivo@example.org", "abcdef", "abcdef", "Please choose the male or female character."},
        {0, "Abcdefghijklmnop", "ivo@example.org", "abcdef", "abcdef",
         "The character name must have between 3 and 15 characters."},
        // Lengths count characters after the blanks replace "<" and "&".
        {0, "<&", "ivo@example.org", "abcdef", "abcdef", "The character name must have between 3 and 15 characters."},
        {0, "Abcdefghijklmno", "ivo@example.org", "abcdef", "abcdef", nullptr},
        {1, "Ivé", "abcde", "abcdef", "abcdef", nullptr},
    };
    // The service refuses whatever gets through, so the accepted rows leave no account behind and
    // the rows do not influence one another.
    service.route("POST", "accounts.xml",
                  Reply::xml("<response><was_account_saved>0</was_account_saved>"
                             "<character_name_status_code>1</character_name_status_code>"
                             "<email_status_code>1</email_status_code></response>"));
    for (Case const& c : cases) {
        recorder = ns::make<DelegateRecorder>();
        service.clearRequests();
        accounts->createRemoteAccountThenCreateLocalAccount(c.email, c.password, c.confirmation, c.classId, c.name,
                                                            recorder->success(), recorder->failure());
        if (c.message) {
            // Answered before the call returns, with nothing on the wire.
            ASSERT_EQ(recorder->successCount(), 1u) << c.name;
            EXPECT_EQ(text(recorder->lastSuccess().get()), c.message);
            EXPECT_EQ(service.requestCount(), 0u);
        } else {
            EXPECT_EQ(onlyRequest().body.empty(), false) << c.name;
            ASSERT_TRUE(waitForDelegates());
        }
    }
}

// Two status codes, one for the name and one for the e-mail, are turned into a single text, and a
// refusal must not leave an account on the device.
TEST_F(AccountRequestsTest, RefusedCreationJoinsTheTwoTextsAndKeepsNoAccount)
{
    struct Case
    {
        int nameCode, emailCode;
        char const* message;
    };
    // Code 1 means that part is fine and adds no text, but the joining blank stays: codes 1 and 3
    // give " Email must be a valid email address" with a leading blank. An e-mail code without a
    // text of its own, here 7, falls back to the general "could not be saved" message.
    for (Case const& c :
         {Case{2, 2, "Character Name not unique Email not unique"}, Case{1, 3, " Email must be a valid email address"},
          Case{3, 7, "Be polite.  We do not allow profane usernames Email and password could not be saved"}}) {
        recorder = ns::make<DelegateRecorder>();
        service.route("POST", "accounts.xml",
                      Reply::xml("<response><was_account_saved>0</was_account_saved><character_name_status_code>" +
                                 std::to_string(c.nameCode) + "</character_name_status_code><email_status_code>" +
                                 std::to_string(c.emailCode) + "</email_status_code></response>"));
        accounts->createRemoteAccountThenCreateLocalAccount("ivo@example.org", "abcdef", "abcdef", 0, "Ivo",
                                                            recorder->success(), recorder->failure());
        ASSERT_TRUE(waitForDelegates());
        EXPECT_EQ(text(recorder->lastSuccess().get()), c.message);
    }
    EXPECT_FALSE(accounts->doesLocalAccountExist());
}

// Runs replies that are well delivered but lack the expected value: an empty element, a web page,
// a foreign root, "x1" where a number belongs, and missing fields. Each must end in exactly one
// failure, since reading them as zero would pass for a genuine status.
TEST_F(AccountRequestsTest, AReplyWithoutItsElementsIsAFailureNeverANumber)
{
    onPointer<PlayerAccount> account = createAccount();
    // The name is copied before the loop so the final check compares with a value that a faulty
    // reply could not have changed along the way.
    std::string const before = account->getCharacter()->getCharacterName().str();
    struct Case
    {
        std::function<void()> start;
        char const* method;
        std::string path;
        std::string reply;
    };
    // The lambdas read `recorder` when they are started, not when the table is built, so each one
    // reports to the recorder its own pass of the loop has just made.
    std::vector<Case> const cases = {
        {[&] { accounts->checkAccountForDeviceOnServer(recorder->success(), recorder->failure()); }, "GET",
         accountPath("device_id_exists_status"), "<obfuscated_node_name_one></obfuscated_node_name_one>"},
        {[&] { accounts->checkAccountForDeviceOnServer(recorder->success(), recorder->failure()); }, "GET",
         accountPath("device_id_exists_status"), "<html>Service Unavailable</html>"},
        {[&] { accounts->getAccountFromServerForDevice(recorder->success(), recorder->failure()); }, "GET",
         accountPath("init_account.xml"), "<error>no</error>"},
        {[&] {
             accounts->setEmailPasswordOnServer("new@example.org", "abcdef", "abcdef", recorder->success(),
                                                recorder->failure());
         },
         "POST", accountPath("obfuscated_action_name_two"), "<obfuscated_node_name_one>x1</obfuscated_node_name_one>"},
        {[&] { accounts->setCharacterNameAndClassification("Newname", 0, recorder->success(), recorder->failure()); },
         "PUT", "characters/update_name", "<response><other>1</other></response>"},
        {[&] {
             accounts->getRelationshipStatusForCharacter(
                 recorder->success(), recorder->failure(),
                 onResourcePtr<CharacterSummary>(ResourceId<CharacterSummary>(5, IResourceId::kRemote)));
         },
         "GET", "characters/5/relationship_status", "<relationship_status/>"},
        {[&] {
             accounts->createRemoteAccountThenCreateLocalAccount("x@example.org", "abcdef", "abcdef", 0, "Other",
                                                                 recorder->success(), recorder->failure());
         },
         "POST", "accounts.xml", "<response></response>"},
    };
    for (Case const& c : cases) {
        recorder = ns::make<DelegateRecorder>();
        service.route(c.method, c.path, Reply::xml(c.reply));
        c.start();
        ASSERT_TRUE(waitForDelegates()) << c.path;
        EXPECT_EQ(recorder->failureCount(), 1u) << c.path << " " << c.reply;
        EXPECT_EQ(recorder->successCount(), 0u) << c.path << " " << c.reply;
        service.clearRequests();
    }
    // The complete local account was never replaced.
    EXPECT_EQ(accounts->getLocalAccount(), account.get());
    EXPECT_EQ(account->getCharacter()->getCharacterName().str(), before);
}

TEST_F(AccountRequestsTest, NoConnectionIsAFailureAndNeverAWrongPassword)
{
    // Stopped before the request is made, so there is no HTTP status at all to report.
    service.stop();
    accounts->getPasswordProtectedAccountFromServerForDevice("ivo@example.org", "abcdef", recorder->success(),
                                                             recorder->failure());
    ASSERT_TRUE(waitForDelegates());
    EXPECT_EQ(recorder->failureCount(), 1u);
    // A failure without an object is how a lost connection is told apart from a refusal, which
    // carries its status as an AccountReplyNumber. A screen that treated the two alike would blame
    // the password for a network fault.
    EXPECT_FALSE(recorder->lastFailure());
}

TEST_F(AccountRequestsTest, DeviceStatusDeliversTheNumberAndRewritesAnExistingAccountFile)
{
    service.route("GET", accountPath("device_id_exists_status"),
                  Reply::xml("<obfuscated_node_name_one>4</obfuscated_node_name_one>"));
    accounts->checkAccountForDeviceOnServer(recorder->success(), recorder->failure());
    RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_TRUE(request.body.empty());
    ASSERT_TRUE(waitForDelegates());
    auto* number = dynamic_cast<AccountReplyNumber*>(recorder->lastSuccess().get());
    ASSERT_TRUE(number);
    EXPECT_EQ(number->intValue(), 4);
    // With no account on the device there is nothing to write, so a successful status check must
    // not create a file.
    EXPECT_FALSE(accountFileExists());

    createAccount();
    // Creation has already written the file; it is removed so that finding it again can only be
    // the work of the status check.
    std::filesystem::remove(TransactionalSaveFile::getSavePathForFile(AccountRepository::kSaveFileName));
    accounts->checkAccountForDeviceOnServer(recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates());
    EXPECT_TRUE(accountFileExists());
    // Every account request carries the device token from now on.
    EXPECT_EQ(service.requests().front().header(AccountRepository::kDeviceTokenHeader), kToken);
}

TEST_F(AccountRequestsTest, DownloadWithCredentialsAnswersTheChallengeAndReplacesTheAccount)
{
    // The reply is produced by the account's own save code, so the download is tested with the
    // same XML the game writes. The name "Remote" and the 9 levels mark the data as coming from
    // the service.
    onPointer<PlayerAccount> remote(new PlayerAccount(0u, "Remote"));
    remote->stats().mLevelsEarned = 9;
    onPointer<XmlWriter> writer(new XmlWriter("account"));
    remote->save(writer.get());
    service.route("GET", accountPath("init_account.xml"), Reply::xml(writer->buildAndGetDocument()));
    service.requireBasicAuth("GET", accountPath("init_account.xml"), "ivo@example.org", "p:ss wörd&");
    accounts->getPasswordProtectedAccountFromServerForDevice("ivo@example.org", "p:ss wörd&", recorder->success(),
                                                             recorder->failure());
    ASSERT_TRUE(waitForDelegates());
    ASSERT_EQ(recorder->successCount(), 1u);
    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u); // the challenge, then the answer
    EXPECT_FALSE(requests[0].header("Authorization"));
    EXPECT_EQ(requests[1].header("Authorization"),
              "Basic " + quelm::testing::base64Encode("ivo@example.org:p:ss wörd&"));
    // An empty query confirms that the credentials travel in the header and do not show up in the
    // address.
    EXPECT_TRUE(requests[1].query.empty());
    ASSERT_TRUE(accounts->getLocalAccount());
    EXPECT_EQ(accounts->getLocalAccount()->getCharacter()->getCharacterName().str(), "Remote");
    EXPECT_EQ(accounts->getLocalAccount()->stats().mLevelsEarned, 9u);
    EXPECT_TRUE(accountFileExists());
    // The keychain is the screens' business on this path.
    EXPECT_EQ(accounts->getLocalEmail().str(), "");
}

TEST_F(AccountRequestsTest, UploadSendsTheAccountXmlWithTheStoredCredentials)
{
    createAccount();
    service.route("POST", accountPath("update_account"), Reply::xml(""));
    service.requireBasicAuth("POST", accountPath("update_account"), "ivo@example.org", "pa&ss<word");
    accounts->getLocalAccount()->stats().mStoreScreenLaunches = 5;
    // Marked as out of date first, so that the later check for being up to date proves the reply
    // changed it.
    accounts->setRemoteAccountNotUptodate();
    accounts->saveAccountData(recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates());
    EXPECT_EQ(recorder->successCount(), 1u);
    EXPECT_TRUE(accounts->isRemoteAccountUptodateNow());
    // The service may challenge a first attempt, so the last request in the log is the one that
    // was accepted.
    RecordedRequest request = service.requests().back();
    // There is no account_revision field here because the creation reply named no revision; once
    // the service has named one, uploads carry it as well.
    EXPECT_EQ(formKeys(request.body), (std::vector<std::string>{"account_xml", "upload_id"}));
    EXPECT_FALSE(formValue(request.body, "upload_id").value_or("").empty());
    std::string const xml = *formValue(request.body, "account_xml");
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // "starts with" test.
    EXPECT_EQ(xml.rfind("<account>", 0), 0u);
    EXPECT_NE(xml.find("<store_screen><num_times_launched>5</num_times_launched>"), std::string::npos);
    EXPECT_EQ(request.header(AccountRepository::kDeviceTokenHeader), kToken);
}

// A requested reset takes the place of the next upload: the first save posts to reset_character
// with an empty body, and its acceptance clears the waiting flag. The second save then sends the
// account as usual. Without the clearing, saves would go on resetting the character.
TEST_F(AccountRequestsTest, APendingResetIsSentInsteadOfTheAccountThenTheAccountAgain)
{
    createAccount();
    service.route("POST", accountPath("reset_character"), Reply::xml(""));
    service.route("POST", accountPath("update_account"), Reply::xml(""));
    accounts->getLocalAccount()->onResetRequested();
    accounts->saveAccountData(recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates());
    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, accountPath("reset_character"));
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_FALSE(accounts->getLocalAccount()->isAwaitingReset());
    service.clearRequests();
    accounts->saveAccountData(recorder->success(), recorder->failure());
    // The recorder was not replaced, so the reset's answer is already counted and the upload's is
    // the second.
    ASSERT_TRUE(waitForDelegates(2));
    EXPECT_EQ(service.requests().at(0).path, accountPath("update_account"));
}

TEST_F(AccountRequestsTest, AResetWithoutCredentialsIsDoneLocallyAndStillAnswers)
{
    // An adopted account comes without e-mail, password or token, which is the condition that
    // keeps the reset on the device.
    accounts->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(0u, "Ivo")));
    accounts->getLocalAccount()->onResetRequested();
    accounts->resetRemoteAccountInventories(recorder->success(), recorder->failure());
    EXPECT_FALSE(accounts->getLocalAccount()->isAwaitingReset());
    // The answer comes on a later pass of the loop, after the caller's own follow-up.
    EXPECT_EQ(recorder->total(), 0u);
    ASSERT_TRUE(waitForDelegates());
    EXPECT_EQ(recorder->successCount(), 1u);
    EXPECT_EQ(service.requestCount(), 0u);
}

// A refusal must leave the old pair in place, because storing a pair the service did not take
// would make later requests fail. The "]" in the address becomes a blank both on the wire and in
// storage, while the "&" in the password survives.
TEST_F(AccountRequestsTest, SettingEmailAndPasswordStoresThemOnlyWhenTheServiceAccepts)
{
    createAccount();
    struct Case
    {
        int status;
        char const* message; // null: accepted
    };
    for (Case const& c : {Case{3, "Email must be a valid email address"}, Case{2, "Email not unique"},
                          Case{0, "Email and password could not be saved"}, Case{1, nullptr}}) {
        recorder = ns::make<DelegateRecorder>();
        service.clearRequests();
        service.route(
            "POST", accountPath("obfuscated_action_name_two"),
            Reply::xml("<obfuscated_node_name_one>" + std::to_string(c.status) + "</obfuscated_node_name_one>"));
        accounts->setEmailPasswordOnServer("new@exa]mple.org", "n3w&pass", "n3w&pass", recorder->success(),
                                           recorder->failure());
        // An accepted change may be followed by an announcement of the new pair, which
        // onlyRequest() leaves out of its count.
        RecordedRequest request = onlyRequest();
        EXPECT_EQ(formKeys(request.body),
                  (std::vector<std::string>{"obfuscated_query_parameter_one", "obfuscated_query_parameter_two",
                                            "obfuscated_query_parameter_three"}));
        EXPECT_EQ(formValue(request.body, "obfuscated_query_parameter_one"), "new@exa mple.org");
        EXPECT_EQ(formValue(request.body, "obfuscated_query_parameter_two"), "n3w&pass");
        EXPECT_EQ(request.header(AccountRepository::kDeviceTokenHeader), kToken);
        ASSERT_TRUE(waitForDelegates());
        if (c.message) {
            EXPECT_EQ(text(recorder->lastSuccess().get()), c.message);
            EXPECT_EQ(accounts->getLocalEmail().str(), "ivo@example.org");
        } else {
            EXPECT_FALSE(recorder->lastSuccess());
            EXPECT_EQ(accounts->getLocalEmail().str(), "new@exa mple.org");
            EXPECT_EQ(accounts->getLocalUserPassword().str(), "n3w&pass");
        }
    }
}

TEST_F(AccountRequestsTest, RenamingIsAPutAndAppliesTheInputsOfItsOwnRequest)
{
    createAccount();
    // The answer depends on the body, so "First" is accepted and "Second" refused whichever
    // arrives first. The route is registered as PUT although the wire shows a POST, because the
    // service honours the _method=put in the query.
    service.route("PUT", "characters/update_name", [](RecordedRequest const& r) {
        // Answered in the order the names arrive; the second refused.
        return r.body == "name=First" ? Reply::xml("<response><status>1</status></response>")
                                      : Reply::xml("<response><status>2</status></response>");
    });
    accounts->setCharacterNameAndClassification("First", 0, recorder->success(), recorder->failure());
    // Started before the first reply is handled, so two sets of inputs are pending together. If
    // they shared one slot, the acceptance of "First" could be applied with class 1 or with the
    // name "Second".
    accounts->setCharacterNameAndClassification("Second", 1, recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates(2));
    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (RecordedRequest const& r : requests) {
        EXPECT_EQ(r.path, "characters/update_name");
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.query, "_method=put");
    }
    // Whatever order the replies came in, the accepted name goes with its own class.
    EXPECT_EQ(accounts->getLocalAccount()->getCharacter()->getCharacterName().str(), "First");
    EXPECT_EQ(accounts->getLocalAccount()->getCharacterClassificationId(), 0);
    // The accepted rename changed the local account, so it is left marked for the next upload.
    EXPECT_FALSE(accounts->isRemoteAccountUptodateNow());
}

// One recorder serves three calls, so the expected totals rise from 1 to 3 and the single failure
// at the end belongs to the last call.
TEST_F(AccountRequestsTest, ForgotAndRelationshipUseTheirPaths)
{
    createAccount();
    service.route("POST", accountPath("forgot"), Reply::xml(""));
    service.route("GET", "characters/42/relationship_status",
                  Reply::xml("<relationship_status>2</relationship_status>"));
    accounts->forgotPasswordForDevice(recorder->success(), recorder->failure());
    RecordedRequest forgot = onlyRequest();
    EXPECT_EQ(forgot.method, "POST");
    EXPECT_TRUE(forgot.body.empty());
    ASSERT_TRUE(waitForDelegates());
    accounts->getRelationshipStatusForCharacter(
        recorder->success(), recorder->failure(),
        onResourcePtr<CharacterSummary>(ResourceId<CharacterSummary>(42, IResourceId::kRemote)));
    ASSERT_TRUE(waitForDelegates(2));
    auto* number = dynamic_cast<AccountReplyNumber*>(recorder->lastSuccess().get());
    ASSERT_TRUE(number);
    EXPECT_EQ(number->intValue(), 2);
    // A character known only by a local id is not asked about.
    accounts->getRelationshipStatusForCharacter(
        recorder->success(), recorder->failure(),
        onResourcePtr<CharacterSummary>(ResourceId<CharacterSummary>(42, IResourceId::kLocal)));
    ASSERT_TRUE(waitForDelegates(3));
    // The route for character 42 is still in place and would answer 2, so the failure comes from
    // the id being local and not from the service.
    EXPECT_EQ(recorder->failureCount(), 1u);
}

// The pair goes in the form body, where "a&b=c?d" must be escaped to arrive whole, and the
// repository keeps it for later challenges whether or not the announcement gets through.
TEST_F(AccountRequestsTest, AuthenticationPostsThePairInTheBodyAndKeepsItForResourceRequests)
{
    service.route("POST", "authenticate.xml", Reply::xml("<ok/>"));
    AuthenticationRepository::Instance()->startAuthentication("ivo@example.org", "a&b=c?d", recorder->success(),
                                                              recorder->failure());
    // The log is read directly because onlyRequest() drops announcements and would wait in vain.
    ASSERT_TRUE(webtest::runUntil([&] { return service.requestCount() == 1; }));
    RecordedRequest request = service.requests().front();
    EXPECT_EQ(request.path, "authenticate.xml");
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.query.empty());
    EXPECT_EQ(formValue(request.body, "username"), "ivo@example.org");
    EXPECT_EQ(formValue(request.body, "password"), "a&b=c?d");
    ASSERT_TRUE(waitForDelegates());
    EXPECT_EQ(AuthenticationRepository::Instance()->getLocalPassword().str(), "a&b=c?d");
    // A failed announcement leaves the pair in place.
    service.stop();
    AuthenticationRepository::Instance()->startAuthentication("ivo@example.org", "a&b=c?d", recorder->success(),
                                                              recorder->failure());
    ASSERT_TRUE(waitForDelegates(2));
    EXPECT_EQ(AuthenticationRepository::Instance()->getLocalEmail().str(), "ivo@example.org");
    // A newly initialised repository has no pair: the e-mail is nil, not an empty string, so the
    // pair lives no longer than the instance that held it.
    AuthenticationRepository::Initialize();
    EXPECT_TRUE(AuthenticationRepository::Instance()->getLocalEmail().isNil());
}

// Forty requests overlap, half started from each thread, and each must be answered exactly once on
// its own recorder. Separate recorders keep a lost answer on one side from being covered by an
// extra one on the other.
TEST_F(AccountRequestsTest, TwoThreadsUseTheRepositoryAtOnce)
{
    createAccount();
    service.route("POST", accountPath("update_account"), Reply::xml(""));
    service.route("GET", accountPath("device_id_exists_status"),
                  Reply::xml("<obfuscated_node_name_one>1</obfuscated_node_name_one>"));
    ns::Ref<DelegateRecorder> gameSide = ns::make<DelegateRecorder>();
    // The game thread saves and uploads, as game over and Mine play do; the uploads are sent and
    // answered on the main thread (the game thread may stop before their replies), their
    // delegates told on the game thread.
    std::thread game([&] {
        for (int i = 0; i < 20; ++i) {
            accounts->setRemoteAccountNotUptodate();
            accounts->saveAccountData(gameSide->success(), gameSide->failure());
        }
        // The thread has to keep serving its run loop until its 20 answers are in, since its
        // delegates are called there; if it ended after the last save they would have nowhere to
        // run.
        webtest::runUntil([&] { return gameSide->total() >= 20; });
    });
    // The status checks are mixed with plain reads whose results are dropped; they are there to
    // touch the shared account and credentials while the other thread is saving.
    for (int i = 0; i < 20; ++i) {
        accounts->checkAccountForDeviceOnServer(recorder->success(), recorder->failure());
        (void)accounts->isAccountFullySetup();
        (void)accounts->getLocalEmail();
    }
    // The main thread must serve its loop before joining. The uploads are sent and answered here,
    // so joining first would leave the game thread waiting for replies that this thread is not
    // handling.
    EXPECT_TRUE(webtest::runUntil([&] { return recorder->total() >= 20 && gameSide->total() >= 20; }));
    game.join();
    EXPECT_EQ(gameSide->successCount(), 20u);
    EXPECT_EQ(recorder->successCount(), 20u);
}

} // namespace
