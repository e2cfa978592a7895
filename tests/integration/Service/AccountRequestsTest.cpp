// The account requests over loopback HTTP, on both engines.

#include "ServiceHarness.h"

using namespace quelm::test;

namespace {

// Wraps the token in the header list that the harness's request calls take. It sends the token
// held in the struct it is given, so once the service has issued a newer one, calling it on an
// unchanged CreatedAccount sends the revoked token, which several tests below do on purpose.
std::vector<std::pair<std::string, std::string>> tokenHeader(CreatedAccount const& account)
{
    return {{"X-Quelm-Device-Token", account.token}};
}

// Counts rows in the table itself rather than asking over HTTP, so an account that was stored
// although its creation was answered as refused still shows up.
int64_t countAccounts(ServiceHarness& service)
{
    return service.database().acquire()->run("SELECT COUNT(*) FROM accounts").integer(0, 0);
}

} // namespace

// Follows one account from an unknown device to a download, checking at each step which proof
// opens the document: nothing, a foreign token, the account's token, the right credentials, a
// wrong password.
TEST_P(QuickHashServiceTest, DeviceStatusCreationAndDownloadByTokenOrCredentials)
{
    // Must run before createAccount: 3 is the answer for a device without an account, and the same
    // request further down has to turn to 4 once Alice exists.
    EXPECT_EQ(service().get("accounts/device-Alice/device_id_exists_status").value("obfuscated_node_name_one"), "3");
    CreatedAccount const alice = service().createAccount("Alice");
    EXPECT_GT(alice.id, 0);
    // The token is 64 lowercase hexadecimal digits. find_first_not_of gives npos only when no
    // character falls outside the listed set, so the next line checks the alphabet and this one
    // the length.
    ASSERT_EQ(alice.token.size(), 64u);
    EXPECT_EQ(alice.token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(service().get("accounts/device-Alice/device_id_exists_status").value("obfuscated_node_name_one"), "4");

    // The device identifier alone is no authority: the token or the credentials are needed
    // (without the token they are asked for).
    EXPECT_EQ(service().get("accounts/device-Alice/init_account.xml").status, 401);
    // The token sent here has the right length and alphabet, so the 401 comes from its not being
    // the account's token and not from its shape.
    EXPECT_EQ(service()
                  .get("accounts/device-Alice/init_account.xml", {}, {{"X-Quelm-Device-Token", std::string(64, 'a')}})
                  .status,
              401);
    // The token alone is enough for a download: no credentials are passed, and the document names
    // both the account's id and its character.
    HttpReply const byToken = service().get("accounts/device-Alice/init_account.xml", {}, tokenHeader(alice));
    ASSERT_EQ(byToken.status, 200);
    EXPECT_EQ(byToken.value("account.character_summary.id"), std::to_string(alice.id));
    EXPECT_EQ(byToken.value("account.character.specification.name"), "Alice");
    EXPECT_EQ(service().get("accounts/device-Alice/init_account.xml", alice.credentials).status, 200);
    // Only the password is wrong, the e-mail exists. The refusal must carry the Basic challenge;
    // headers.at throws when it is absent, which also fails the test.
    HttpReply const wrong =
        service().get("accounts/device-Alice/init_account.xml", Credentials{"Alice@example.org", "nope-nope"});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.headers.at("www-authenticate"), "Basic realm=\"quelm\"");
    // The stored password is a hash, never the text.
    std::string const stored = service().database().acquire()->run("SELECT password_hash FROM accounts").text(0, 0);
    // rfind with start position 0 can match only at the beginning, so it works as a prefix test: 0
    // when the hash starts with the argon2id marker, npos otherwise.
    EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u);
}

// Alice exists first, so that her name, e-mail and device can each be collided with. The cases
// share one service, and most reuse the name Bobby and his e-mail, so a case stored by mistake
// would also upset the codes of later ones.
TEST_P(QuickHashServiceTest, CreationRefusalsCreateNothing)
{
    service().createAccount("Alice");
    struct Case
    {
        // The expected codes are text because they are compared with the text of the reply's XML
        // elements. Name and e-mail have separate codes, so a row shows which of the two was
        // objected to.
        char const* what;
        std::string device, classId, name, email, password;
        char const* nameCode;
        char const* emailCode;
    };
    // In these rows a name gets 1 when accepted, 2 when taken and 4 when refused; an e-mail gets
    // 1, 2 when taken and 3 when malformed. A missing class is reported through the name's code, a
    // short password leaves the e-mail at 0, and a device that already has an account gets 0 for
    // both. When adding a row, mind that a \x escape swallows every hexadecimal digit after it:
    // the bytes before "Bobby" stand in a literal of their own because B is such a digit.
    Case const cases[] = {
        {"name taken, any case", "d1", "1", "ALICE", "new@example.org", "secret-1", "2", "1"},
        {"e-mail taken", "d2", "0", "Bobby", "alice@EXAMPLE.org", "secret-1", "1", "2"},
        {"not an e-mail", "d3", "0", "Bobby", "bobby", "secret-1", "1", "3"},
        {"name too short", "d4", "0", "Bo", "bobby@example.org", "secret-1", "4", "1"},
        {"name too long", "d5", "0", std::string(16, 'x'), "bobby@example.org", "secret-1", "4", "1"},
        {"no class", "d6", "-1", "Bobby", "bobby@example.org", "secret-1", "4", "1"},
        {"password too short", "d7", "0", "Bobby", "bobby@example.org", "12345", "1", "0"},
        {"device already has an account", "device-Alice", "0", "Bobby", "bobby@example.org", "secret-1", "0", "0"},
        {"name with a C0 control", "d8", "0", "Bob\x1Bzy", "bobby@example.org", "secret-1", "4", "1"},
        {"name with a C1 control (U+0085)", "d9", "0", "Bob\xC2\x85zy", "bobby@example.org", "secret-1", "4", "1"},
        {"e-mail with a C1 control (U+0080)", "d10", "0", "Bobby", "bobby\xC2\x80@example.org", "secret-1", "1", "3"},
        // Shown as "Bobyzz": a name that displays as another one.
        {"name with U+202E (right-to-left override)", "d11", "0", "Bob\xE2\x80\xAEzzy", "bobby@example.org", "secret-1",
         "4", "1"},
        {"name with U+202A (left-to-right embedding)", "d12", "0",
         "\xE2\x80\xAA"
         "Bobby",
         "bobby@example.org", "secret-1", "4", "1"},
        {"name with U+2066 (left-to-right isolate)", "d13", "0", "Bob\xE2\x81\xA6zy", "bobby@example.org", "secret-1",
         "4", "1"},
        {"name with U+2069 (pop directional isolate)", "d14", "0", "Bobzy\xE2\x81\xA9", "bobby@example.org", "secret-1",
         "4", "1"},
        {"name with U+FEFF", "d15", "0", "Bob\xEF\xBB\xBFzy", "bobby@example.org", "secret-1", "4", "1"},
    };
    // Every field is sent in every case, so a refusal comes from a field's value and not from its
    // absence.
    for (Case const& c : cases) {
        HttpReply const reply = service().postForm("accounts.xml", {{"device_identifier", c.device},
                                                                    {"character_classification_id", c.classId},
                                                                    {"name", c.name},
                                                                    {"email", c.email},
                                                                    {"password", c.password}});
        // A refused creation is still HTTP 200; the refusal is told only in the body, by
        // was_account_saved and the two codes.
        EXPECT_EQ(reply.status, 200) << c.what;
        EXPECT_EQ(reply.value("response.was_account_saved"), "0") << c.what;
        EXPECT_EQ(reply.value("response.character_name_status_code"), c.nameCode) << c.what;
        EXPECT_EQ(reply.value("response.email_status_code"), c.emailCode) << c.what;
        EXPECT_EQ(reply.value("response.device_token"), "") << c.what;
    }
    // The one row is Alice's. This is checked before the two creations below, which do add rows.
    EXPECT_EQ(countAccounts(service()), 1);
    // Names of exactly 3 and 15 characters are taken.
    service().createAccount("Bob");
    // With "Bo" (2) and the sixteen x's refused above, the two accepted names pin the allowed
    // length to 3 through 15, both ends included.
    service().createAccount(std::string(15, 'q'));
}

// Takes one document through its life: uploaded with the token, read back as a summary and as a
// whole, kept through refused uploads, then cleared by a reset. The order matters, since each step
// checks what the one before it left stored.
TEST_P(QuickHashServiceTest, UploadResetAndForgottenPassword)
{
    CreatedAccount alice = service().createAccount("Alice");
    // The numbers checked in the summary mostly differ from one another (7, 5, 11), so a value
    // read from the wrong element would show. num_elements and num_unlockable_levels are both 2
    // and agree with the two hints and the two indexed levels that follow them.
    std::string const document =
        "<account><specification><device_identifier>device-Alice</device_identifier></specification>"
        "<character_classification_id>0</character_classification_id>"
        "<character><specification><name>Alice</name><num_challenges_completed>7</num_challenges_completed>"
        "<tutorial_index>3</tutorial_index><all_hints_completed>true</all_hints_completed>"
        "<viewed_hints><num_elements>2</num_elements><hintIndex>4</hintIndex><hintIndex>9</hintIndex></viewed_hints>"
        "<longest_chain>5</longest_chain><largest_combo>11</largest_combo><num_unlockable_levels>2</"
        "num_unlockable_levels>"
        "<unlockable_level_0>2</unlockable_level_0><unlockable_level_1>1</unlockable_level_1></specification></"
        "character>"
        "</account>";
    // The device named in the path and in the document proves nothing by itself: the same upload
    // is refused without the token and accepted with it in the next request.
    EXPECT_EQ(service().postForm("accounts/device-Alice/update_account", {{"account_xml", document}}).status, 401);
    EXPECT_EQ(service()
                  .postForm("accounts/device-Alice/update_account", {{"account_xml", document}}, {}, tokenHeader(alice))
                  .status,
              200);

    // The summary is asked for by character id and without credentials. Its values come from the
    // document just uploaded, which shows that the service reads the fields out of it besides
    // storing it.
    HttpReply summary = service().get("characters/" + std::to_string(alice.id) + ".xml");
    EXPECT_EQ(summary.value("character.num_challenges_completed"), "7");
    EXPECT_EQ(summary.value("character.longest_chain"), "5");
    EXPECT_EQ(summary.value("character.largest_combo"), "11");
    EXPECT_EQ(summary.value("character.classification"), "0");
    EXPECT_EQ(summary.value("character.unlockable_level_1"), "1");
    EXPECT_EQ(summary.value("character.viewed_hints.num_elements"), "2");
    // The download must equal the upload byte for byte, so the document is kept as sent and not
    // rebuilt from parsed fields. This request signs in with the credentials and not the token, so
    // the token rule described further down applies to it too.
    EXPECT_EQ(service().get("accounts/device-Alice/init_account.xml", alice.credentials).body, document);

    // A broken or foreign document is refused and changes nothing.
    for (char const* bad : {"<account><character>", "<game/>", ""}) {
        // The three bodies are an unclosed document, a well-formed one with another root element,
        // and an empty one. Valid credentials go with each, so the 400 is about the document and
        // not the caller.
        EXPECT_EQ(service()
                      .postForm("accounts/device-Alice/update_account", {{"account_xml", bad}}, alice.credentials)
                      .status,
                  400)
            << bad;
    }
    // A download with the credentials hands the device a new token, which replaces the old one.
    HttpReply const again = service().get("accounts/device-Alice/init_account.xml", alice.credentials);
    // Getting the first document back is the proof that none of the three refused uploads replaced
    // it.
    EXPECT_EQ(again.body, document);
    ASSERT_EQ(again.headers.count("x-quelm-device-token"), 1u);
    // The old token is saved before alice.token is overwritten, as the checks below need both: the
    // two must differ, and the old one must no longer open the download.
    std::string const oldToken = alice.token;
    alice.token = again.headers.at("x-quelm-device-token");
    EXPECT_EQ(alice.token.size(), 64u);
    EXPECT_NE(alice.token, oldToken);
    EXPECT_EQ(service().get("accounts/device-Alice/init_account.xml", {}, {{"X-Quelm-Device-Token", oldToken}}).status,
              401);

    EXPECT_EQ(
        service()
            .post("accounts/device-Alice/reset_character", "", "application/x-www-form-urlencoded", alice.credentials)
            .status,
        200);
    // Reads the same summary as before the reset: the counter is back to 0 and the unlocked level,
    // 2 in the upload, now reads as empty.
    summary = service().get("characters/" + std::to_string(alice.id) + ".xml");
    EXPECT_EQ(summary.value("character.num_challenges_completed"), "0");
    EXPECT_EQ(summary.value("character.unlockable_level_0"), "");

    // A service without a mail relay says so, with or without the device's token.
    EXPECT_EQ(service().post("accounts/device-Alice/forgot", "", "application/x-www-form-urlencoded").status, 501);
    EXPECT_EQ(service()
                  .post("accounts/device-Alice/forgot", "", "application/x-www-form-urlencoded", {}, tokenHeader(alice))
                  .status,
              501);
}

// Bobby exists only so that his e-mail is taken. The refusals run first and the one successful
// change last, because that change makes alice.credentials invalid for any further call.
TEST_P(QuickHashServiceTest, NewEmailAndPasswordNeedTheCurrentOnes)
{
    CreatedAccount const alice = service().createAccount("Alice");
    service().createAccount("Bobby");
    // Parameters one and three are the new e-mail and its repetition, two is the new password. The
    // credentials are optional so that the same helper can also send the request with no caller
    // named.
    auto set = [&](std::optional<Credentials> as, std::string one, std::string two, std::string three) {
        return service().postForm("accounts/device-Alice/obfuscated_action_name_two",
                                  {{"obfuscated_query_parameter_one", one},
                                   {"obfuscated_query_parameter_two", two},
                                   {"obfuscated_query_parameter_three", three}},
                                  as);
    };
    EXPECT_EQ(set(std::nullopt, "new@example.org", "secret-2", "new@example.org").status, 401);
    // Both values agree here, so the 3 is for the form of the e-mail; the next check gets the same
    // 3 for two proper e-mails that differ. An e-mail held by another account gives 2, and 1 means
    // changed.
    EXPECT_EQ(set(alice.credentials, "not-an-email", "secret-2", "not-an-email").value("obfuscated_node_name_one"),
              "3");
    EXPECT_EQ(
        set(alice.credentials, "new@example.org", "secret-2", "other@example.org").value("obfuscated_node_name_one"),
        "3");
    EXPECT_EQ(
        set(alice.credentials, "Bobby@example.org", "secret-2", "Bobby@example.org").value("obfuscated_node_name_one"),
        "2");
    EXPECT_EQ(
        set(alice.credentials, "new@example.org", "secret-2", "new@example.org").value("obfuscated_node_name_one"),
        "1");
    // The old pair must stop working and the new pair must start: checking only the new one would
    // miss a service that accepts both.
    EXPECT_EQ(service().get("authenticate.xml", alice.credentials).status, 401);
    EXPECT_EQ(service().get("authenticate.xml", Credentials{"new@example.org", "secret-2"}).status, 200);
}

// New credentials revoke the account's device token (one per account): the installation that
// changed them gets a new one, the old one opens nothing, a refused change keeps it.
TEST_P(QuickHashServiceTest, NewCredentialsReplaceTheDeviceToken)
{
    CreatedAccount const alice = service().createAccount("Alice");
    // Sends the e-mail as its own repetition, so a refusal here cannot come from the two
    // differing.
    auto set = [&](Credentials const& as, std::string email, std::string password) {
        return service().postForm("accounts/device-Alice/obfuscated_action_name_two",
                                  {{"obfuscated_query_parameter_one", email},
                                   {"obfuscated_query_parameter_two", password},
                                   {"obfuscated_query_parameter_three", email}},
                                  as);
    };
    // Tells whether a token is live: a download with that token and no credentials gives 200 or
    // 401.
    auto download = [&](std::string const& token) {
        return service().get("accounts/device-Alice/init_account.xml", {}, {{"X-Quelm-Device-Token", token}}).status;
    };
    // A refused change must have no side effect on the token: no new one in the reply, and the one
    // from creation still opens the download.
    HttpReply const refused = set(alice.credentials, "not-an-email", "secret-2");
    EXPECT_EQ(refused.value("obfuscated_node_name_one"), "3");
    EXPECT_EQ(refused.headers.count("x-quelm-device-token"), 0u);
    EXPECT_EQ(download(alice.token), 200);

    // The changes form a chain: each one's `from` has to be the pair valid after the change before
    // it, starting with Alice's own credentials and ending with the pair checked after the loop.
    // Reordering them would make a later change fail to sign in.
    std::vector<CredentialChange> const changes = alicesCredentialChanges(alice.credentials);
    std::string token = alice.token;
    // On entry to each round, `token` is the account's live token, first the one from creation and
    // then the one issued by the previous change.
    for (CredentialChange const& c : changes) {
        HttpReply const changed = set(c.from, c.to.email, c.to.password);
        ASSERT_EQ(changed.value("obfuscated_node_name_one"), "1") << c.what;
        ASSERT_EQ(changed.headers.count("x-quelm-device-token"), 1u) << c.what;
        // The count was asserted just above, so this lookup cannot throw.
        std::string const issued = changed.headers.at("x-quelm-device-token");
        EXPECT_EQ(issued.size(), 64u);
        EXPECT_EQ(download(issued), 200) << c.what;
        // The replaced token is tried for reading here and for writing in the upload below, so a
        // revocation that covered only one of the two would be noticed.
        EXPECT_EQ(download(token), 401) << c.what;
        EXPECT_EQ(service()
                      .postForm("accounts/device-Alice/update_account", {{"account_xml", "<account/>"}}, {},
                                {{"X-Quelm-Device-Token", token}})
                      .status,
                  401)
            << c.what;
        // The token just issued becomes the one the next change has to revoke.
        token = issued;
    }
    EXPECT_EQ(service().get("authenticate.xml", Credentials{"alice2@example.org", "secret-2"}).status, 200);
}

// Credentials act on their own account's device only; a download is the one request that may
// name another device (it makes the device the account's own).
TEST_P(QuickHashServiceTest, CredentialsActOnlyOnTheirOwnDevice)
{
    CreatedAccount const alice = service().createAccount("Alice");
    CreatedAccount const bobby = service().createAccount("Bobby");
    std::string const form = "application/x-www-form-urlencoded";
    // Sends four requests that name a device in their path (upload, reset, new credentials,
    // character lookup) and returns their statuses in that order, so that a single comparison
    // covers them all.
    auto onDevice = [&](std::string const& device, Credentials const& as) {
        std::string const path = "accounts/" + device + "/";
        return std::vector<int>{
            service().postForm(path + "update_account", {{"account_xml", "<account/>"}}, as).status,
            service().post(path + "reset_character", "", form, as).status,
            service()
                .postForm(path + "obfuscated_action_name_two",
                          {{"obfuscated_query_parameter_one", "x@example.org"},
                           {"obfuscated_query_parameter_two", "secret-9"},
                           {"obfuscated_query_parameter_three", "x@example.org"}},
                          as)
                .status,
            service().get("characters/" + device + "/show_via_device_identifier.xml", as).status,
        };
    };
    // Bobby's credentials are valid, so the answer is 403 (known, but not the owner) and not 401.
    // The parentheses matter: vector<int>(4, 403) is four times 403, while braces would make the
    // two elements 4 and 403.
    EXPECT_EQ(onDevice("device-Alice", bobby.credentials), std::vector<int>(4, 403));
    // Joins the columns the refused requests could have changed into one string. The NULL test
    // keeps an account that never uploaded apart from one that stored an empty document.
    auto row = [&](int64_t id) {
        quelm::service::SqlRows const rows = service().database().acquire()->run(
            "SELECT email, account_xml, device_identifier FROM accounts WHERE id = ?", {id});
        return rows.text(0, 0) + "|" + (rows.isNull(0, 1) ? "null" : rows.text(0, 1)) + "|" + rows.text(0, 2);
    };
    // Both rows are checked, because a request let through by mistake could have changed either
    // the account of the device in the path or the account of the caller.
    EXPECT_EQ(row(alice.id), "Alice@example.org|null|device-Alice");
    EXPECT_EQ(row(bobby.id), "Bobby@example.org|null|device-Bobby");

    // A second installation of Bobby's signs in: it becomes Bobby's device, the one it left is not.
    HttpReply const adopted = service().get("accounts/device-Bobby-2/init_account.xml", bobby.credentials);
    ASSERT_EQ(adopted.status, 200);
    EXPECT_EQ(adopted.headers.count("x-quelm-device-token"), 1u);
    // The same credentials and the same document give 200 on the adopted device and 403 on the one
    // it replaced, so the device in the path alone decides.
    EXPECT_EQ(
        service()
            .postForm("accounts/device-Bobby-2/update_account", {{"account_xml", "<account/>"}}, bobby.credentials)
            .status,
        200);
    EXPECT_EQ(service()
                  .postForm("accounts/device-Bobby/update_account", {{"account_xml", "<account/>"}}, bobby.credentials)
                  .status,
              403);
}

// Covers what one account may call itself, then how the relation between two accounts looks from
// each side as friend requests are made, answered and withdrawn.
TEST_P(QuickHashServiceTest, NameChangeAndRelationshipStatus)
{
    CreatedAccount const alice = service().createAccount("Alice");
    CreatedAccount const bobby = service().createAccount("Bobby");
    // The change is a PUT carried by a POST through the _method query parameter. The helper
    // returns the code in the body: 1 changed, 2 taken, 4 refused as a name.
    auto rename = [&](std::string name) {
        return service()
            .postForm("characters/update_name?_method=put", {{"name", name}}, alice.credentials)
            .value("response.status");
    };
    EXPECT_EQ(service().postForm("characters/update_name?_method=put", {{"name", "Alicia"}}).status, 401);
    // Differs from Bobby's name only in case and still counts as taken.
    EXPECT_EQ(rename("bobby"), "2");
    EXPECT_EQ(rename("A<"), "4");
    EXPECT_EQ(rename("Ali\x01zia"), "4");
    EXPECT_EQ(rename("Ali\xC2\x85zia"), "4") << "U+0085, a C1 control";
    EXPECT_EQ(rename("Ali\xE2\x80\xAEzia"), "4") << "U+202E, a bidirectional control";
    EXPECT_EQ(rename("Ali\xE2\x81\xA8zia"), "4") << "U+2068, a bidirectional control";
    // The mark stands first in the name here. The literal is split because the A of "Alizia" would
    // otherwise be read as part of the last \x escape.
    EXPECT_EQ(rename("\xEF\xBB\xBF"
                     "Alizia"),
              "4")
        << "U+FEFF";
    // Text of the same blocks is a name: U+2030 (per mille) and U+FE8F (an Arabic letter form).
    EXPECT_EQ(rename("Ali\xE2\x80\xB0zia"), "1");
    // These accepted characters share leading bytes with refused ones: U+2030 is E2 80 B0 beside
    // E2 80 AE for U+202E, and U+FE8F is EF BA 8F beside EF BB BF for U+FEFF. A check on byte
    // prefixes instead of whole code points would refuse them.
    EXPECT_EQ(rename("Ali\xEF\xBA\x8Fzia"), "1");
    // The last accepted name is the one the summary must show next, so this rename has to stay the
    // final one.
    EXPECT_EQ(rename("Alicia"), "1");
    EXPECT_EQ(service().get("characters/" + std::to_string(alice.id) + ".xml").value("character.name"), "Alicia");

    // Asks how `from` sees `to`, so swapping the arguments gives the other side of the same
    // relation. In the steps below 1 is no relation, 3 a request sent, 2 a request received and 0
    // friendship.
    auto status = [&](CreatedAccount const& from, CreatedAccount const& to) {
        return service()
            .get("characters/" + std::to_string(to.id) + "/relationship_status", from.credentials)
            .value("relationship_status");
    };
    EXPECT_EQ(status(alice, bobby), "1");
    ASSERT_EQ(
        service().post("characters/" + std::to_string(bobby.id) + "/add_friend.xml", "", "", alice.credentials).status,
        200);
    // One request reads differently from the two ends: Alice, who sent it, sees 3 and Bobby, who
    // received it, sees 2.
    EXPECT_EQ(status(alice, bobby), "3");
    EXPECT_EQ(status(bobby, alice), "2");
    ASSERT_EQ(
        service().post("characters/" + std::to_string(alice.id) + "/add_friend.xml", "", "", bobby.credentials).status,
        200);
    // Bobby's own add_friend towards Alice answers her request, and the pair become friends
    // without any separate accepting call.
    EXPECT_EQ(status(alice, bobby), "0");
    ASSERT_EQ(service()
                  .post("characters/" + std::to_string(alice.id) + "/remove_friend.xml?_method=delete", "", "",
                        bobby.credentials)
                  .status,
              200);
    // Bobby's removal takes the relation back to 1 and not to 3, so Alice's earlier request does
    // not come back to life.
    EXPECT_EQ(status(alice, bobby), "1");
    EXPECT_EQ(service().get("characters/999/relationship_status", alice.credentials).status, 404);
}
// A name that looks like another one: the same letters with a character inside that shows nothing,
// shows as a blank other than the space, or reorders what is shown. Refused whatever the class
// it belongs to, so the search finds only the name itself; visible characters of any script,
// combining accents among them, are names.
TEST_P(QuickHashServiceTest, NamesWithInvisibleCharactersAreRefused)
{
    // Moonblade belongs to one account and the other one tries to pass for it, so each altered
    // name is judged as a newcomer's and not as a change of the holder's own name.
    service().createAccount("Moonblade");
    CreatedAccount const other = service().createAccount("Other");
    auto rename = [&](std::string const& name) {
        return service()
            .postForm("characters/update_name?_method=put", {{"name", name}}, other.credentials)
            .value("response.status");
    };
    struct Case
    {
        char const* what;
        std::string inside;
    };
    Case const hidden[] = {
        {"U+200B zero width space", "\u200B"},
        {"U+200C zero width non-joiner", "\u200C"},
        {"U+200D zero width joiner", "\u200D"},
        {"U+2060 word joiner", "\u2060"},
        {"U+00AD soft hyphen", "\u00AD"},
        {"U+034F combining grapheme joiner", "\u034F"},
        {"U+180E Mongolian vowel separator", "\u180E"},
        {"U+3164 Hangul filler", "\u3164"},
        {"U+115F Hangul choseong filler", "\u115F"},
        {"U+1160 Hangul jungseong filler", "\u1160"},
        {"U+FFA0 halfwidth Hangul filler", "\uFFA0"},
        {"U+FE0F variation selector", "\uFE0F"},
        {"U+E0100 variation selector supplement", "\U000E0100"},
        {"U+E0020 tag space", "\U000E0020"},
        {"U+E0001 language tag", "\U000E0001"},
        {"U+2028 line separator", "\u2028"},
        {"U+2029 paragraph separator", "\u2029"},
        {"U+00A0 no-break space", "\u00A0"},
        {"U+2003 em space", "\u2003"},
        {"U+3000 ideographic space", "\u3000"},
        {"U+061C Arabic letter mark", "\u061C"},
        {"U+200F right-to-left mark", "\u200F"},
        {"U+202E right-to-left override", "\u202E"},
        {"U+2067 right-to-left isolate", "\u2067"},
        {"U+FEFF", "\uFEFF"},
        {"U+0600 Arabic number sign (a format character)", "\u0600"},
        {"U+E000 private use", "\uE000"},
        {"U+FFFF noncharacter", "\xEF\xBF\xBF"},
        {"U+0378 unassigned", "\xCD\xB8"},
    };
    // Each character is tried inside, before and after the name, so that trimming the ends or
    // checking only the middle would not pass. Length is not the reason for the 4: nine letters
    // and one character make 10, or 13 bytes at most, under the limit of 15.
    for (Case const& c : hidden) {
        EXPECT_EQ(rename("Moon" + c.inside + "blade"), "4") << c.what;
        EXPECT_EQ(rename(c.inside + "Moonblade"), "4") << c.what << " first";
        EXPECT_EQ(rename("Moonblade" + c.inside), "4") << c.what << " last";
    }
    // The search must find one account, the real Moonblade, and the other account must still have
    // its first name after all the refused attempts.
    HttpReply const found = service().get("characters.xml?query=Moonblade");
    EXPECT_EQ(found.value("characters.num_elements"), "1");
    EXPECT_EQ(found.value("characters.character.name"), "Moonblade");
    EXPECT_EQ(service().get("characters/" + std::to_string(other.id) + ".xml").value("character.name"), "Other");

    // The counterpart to the refusals: an ordinary space, a precomposed and a combining accent,
    // and Hangul, Cyrillic and Han letters. All are given in turn to the same account, each
    // replacing the one before.
    for (char const* visible : {"Moon blade", "Moonbl\u00E4de", "Moonbla\u0301de", "\uBB38\uBE14\uB808\uC774\uB4DC",
                                "\u041C\u0443\u043D\u0431\u043B\u0435\u0439\u0434", "\u6708\u5F71\u5203"})
        EXPECT_EQ(rename(visible), "1") << visible;
}

TEST_P(QuickHashServiceTest, CredentialsComeOnlyFromTheAuthorizationHeader)
{
    CreatedAccount const alice = service().createAccount("Alice");
    EXPECT_EQ(service().get("authenticate.xml").status, 401);
    // The e-mail and password in the query are the right ones, so the 401 shows that they are
    // ignored there and not that they were wrong.
    EXPECT_EQ(service().get("authenticate.xml?username=Alice%40example.org&password=secret-1").status, 401);
    HttpReply const ok = service().post("authenticate.xml", "", "application/x-www-form-urlencoded", alice.credentials);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.value("authentication.character_id"), std::to_string(alice.id));
    // Malformed headers are refused like wrong credentials.
    for (char const* header : {"Basic", "Basic !!!", "Bearer abc", "Basic YWxpY2U="})
        EXPECT_EQ(service().get("authenticate.xml", {}, {{"Authorization", header}}).status, 401) << header;
}

// The device token is the account's credentials from its installation: it names the caller on
// every request that asks for one, but never changes the e-mail or the password (that needs the
// current pair). A token the service never issued names nobody.
TEST_P(QuickHashServiceTest, TheDeviceTokenNamesTheCallerExceptForANewEmailAndPassword)
{
    // Uses the token for three kinds of request (signing in, reading a relation, renaming) and
    // then for the one it must not open, with Bobby there as the other end of the relation.
    CreatedAccount const alice = service().createAccount("Alice");
    CreatedAccount const bobby = service().createAccount("Bobby");
    HttpReply const byToken = service().get("authenticate.xml", {}, tokenHeader(alice));
    ASSERT_EQ(byToken.status, 200);
    EXPECT_EQ(byToken.value("authentication.character_id"), std::to_string(alice.id));
    EXPECT_EQ(service()
                  .get("characters/" + std::to_string(bobby.id) + "/relationship_status", {}, tokenHeader(alice))
                  .value("relationship_status"),
              "1");
    EXPECT_EQ(
        service()
            .postForm("characters/update_name?_method=put", {{"name", "Alicia"}}, std::nullopt, tokenHeader(alice))
            .value("response.status"),
        "1");
    // Three shapes of unknown token: the proper length but never issued, empty, and far too long.
    // Each must end in a plain 401 and not in another error.
    for (std::string const& unknown : {std::string(64, 'f'), std::string(), std::string(300, 'a')})
        EXPECT_EQ(service().get("authenticate.xml", {}, {{"X-Quelm-Device-Token", unknown}}).status, 401);

    HttpReply const change = service().postForm("accounts/device-Alice/obfuscated_action_name_two",
                                                {{"obfuscated_query_parameter_one", "new@example.org"},
                                                 {"obfuscated_query_parameter_two", "secret-2"},
                                                 {"obfuscated_query_parameter_three", "new@example.org"}},
                                                std::nullopt, tokenHeader(alice));
    // The 401 alone would not prove that nothing was changed, so the old pair is tried right after
    // and must still sign in.
    EXPECT_EQ(change.status, 401);
    EXPECT_EQ(service().get("authenticate.xml", alice.credentials).status, 200);
}

// The device status tells an installation whose token the service no longer takes (a new
// password elsewhere, a reset) from the account's own, so that it asks for the password again.
TEST_P(QuickHashServiceTest, DeviceStatusTellsARevokedTokenFromTheAccountsOwn)
{
    CreatedAccount const alice = service().createAccount("Alice");
    // Asks for the same device each time and varies only the headers, so a different answer can
    // come only from the token.
    auto statusWith = [&](std::vector<std::pair<std::string, std::string>> const& headers) {
        return service()
            .get("accounts/device-Alice/device_id_exists_status", {}, headers)
            .value("obfuscated_node_name_one");
    };
    struct Case
    {
        char const* what;
        std::vector<std::pair<std::string, std::string>> headers;
        char const* status;
    };
    // Sending no token is not held against the device (4); sending one that is not the account's
    // is (5), and a malformed one gets the same 5 and not an error.
    Case const before[] = {
        {"the account's token", tokenHeader(alice), "4"},
        {"no token (signs in with e-mail and password)", {}, "4"},
        {"another token", {{"X-Quelm-Device-Token", std::string(64, 'a')}}, "5"},
        {"a malformed token", {{"X-Quelm-Device-Token", "zz"}}, "5"},
    };
    for (Case const& c : before)
        EXPECT_EQ(statusWith(c.headers), c.status) << c.what;
    // A device the service does not know, whatever the token.
    EXPECT_EQ(service()
                  .get("accounts/device-Nobody/device_id_exists_status", {}, tokenHeader(alice))
                  .value("obfuscated_node_name_one"),
              "3");

    // The password changed by its holder: the old token is revoked, the new one is the account's.
    HttpReply const change = service().postForm("accounts/device-Alice/obfuscated_action_name_two",
                                                {{"obfuscated_query_parameter_one", "Alice@example.org"},
                                                 {"obfuscated_query_parameter_two", "secret-2"},
                                                 {"obfuscated_query_parameter_three", "Alice@example.org"}},
                                                alice.credentials);
    // Only the password is new: the account's own e-mail is sent again and is not reported as
    // taken. The assertion also guards the lookup of the new token on the next line.
    ASSERT_EQ(change.value("obfuscated_node_name_one"), "1");
    std::string const fresh = change.headers.at("x-quelm-device-token");
    // The very header that gave 4 before the change now gives 5.
    EXPECT_EQ(statusWith(tokenHeader(alice)), "5");
    // A poll with the revoked token from the account's own device is refused without a word of
    // another installation: only the password changed.
    std::vector<std::pair<std::string, std::string>> revoked = tokenHeader(alice);
    // With the identifier, the poll carries the old token and its own device, the pair that earns
    // the x-quelm-account-elsewhere header once an account has moved. Here the account has not
    // moved, so the header must be absent.
    revoked.emplace_back("X-Quelm-Device-Identifier", "device-Alice");
    HttpReply const poll = service().get("tracked_activities.xml?include_world=1", {}, revoked);
    EXPECT_EQ(poll.status, 401);
    EXPECT_EQ(poll.headers.count("x-quelm-account-elsewhere"), 0u);
    EXPECT_EQ(statusWith({{"X-Quelm-Device-Token", fresh}}), "4");
    EXPECT_EQ(statusWith({}), "4");
}

// Every TEST_P of the fixture runs once for each engine listed, with backendName supplying the
// name of each run.
INSTANTIATE_TEST_SUITE_P(Engines, ServiceTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);
// The test that follows this line is covered as well: GoogleTest combines tests with their
// instantiations when it registers them at start-up, so their order in the source does not matter.
INSTANTIATE_TEST_SUITE_P(Engines, QuickHashServiceTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

// Another installation signing in with the e-mail and password takes the account over; the
// installation it leaves is then recognised (status 2) and can take it back the same way.
TEST_P(QuickHashServiceTest, AnInstallationTheAccountMovedAwayFromIsRecognised)
{
    CreatedAccount const alice = service().createAccount("Alice");
    // Sends no token, so the answer depends only on what the service remembers of the device: 4
    // the account's current one, 2 a former one, 3 never seen.
    auto statusOf = [&](std::string const& device) {
        return service().get("accounts/" + device + "/device_id_exists_status").value("obfuscated_node_name_one");
    };
    // This download is what moves the account: signing in from device-second makes it the
    // account's device and device-Alice a former one. Everything below depends on it, hence the
    // assertion.
    ASSERT_EQ(service().get("accounts/device-second/init_account.xml", alice.credentials).status, 200);
    EXPECT_EQ(statusOf("device-second"), "4");
    EXPECT_EQ(statusOf("device-Alice"), "2");
    // Recognised is not trusted: the former device's old token opens nothing.
    EXPECT_EQ(service().get("accounts/device-Alice/init_account.xml", {}, tokenHeader(alice)).status, 401);
    EXPECT_EQ(service().get("characters/device-Alice/show_via_device_identifier.xml").status, 401);
    // Its uploads with the token the account gave it there are told that the account is another
    // device's now (403), not that a password changed; any other token is refused as before.
    auto uploadFromTheFormerDevice = [&](std::vector<std::pair<std::string, std::string>> const& headers) {
        return service()
            .postForm("accounts/device-Alice/update_account", {{"account_xml", "<account/>"}}, {}, headers)
            .status;
    };
    // The service has to remember the former device's token to tell these apart: the remembered
    // one gives 403, while a foreign one or none at all gives 401.
    EXPECT_EQ(uploadFromTheFormerDevice(tokenHeader(alice)), 403);
    EXPECT_EQ(uploadFromTheFormerDevice({{"X-Quelm-Device-Token", std::string(64, 'a')}}), 401);
    EXPECT_EQ(uploadFromTheFormerDevice({}), 401);
    // Its polls, which name no device in their path, carry the device's identifier with the
    // token: refused (401) as before, saying why where the token is the one the account gave it.
    struct Poll
    {
        char const* what;
        std::vector<std::pair<std::string, std::string>> headers;
        bool elsewhere;
    };
    std::pair<std::string, std::string> const oldToken = tokenHeader(alice).front();
    // The extra header needs two things at once, the former token and the identifier of the device
    // it was given to. Each false row breaks one of them: no device, the wrong device, or the
    // wrong token.
    Poll const polls[] = {
        {"the old token from its device", {oldToken, {"X-Quelm-Device-Identifier", "device-Alice"}}, true},
        {"the old token naming no device", {oldToken}, false},
        {"the old token naming another device", {oldToken, {"X-Quelm-Device-Identifier", "device-Bob"}}, false},
        {"another token from its device",
         {{"X-Quelm-Device-Token", std::string(64, 'a')}, {"X-Quelm-Device-Identifier", "device-Alice"}},
         false},
    };
    for (Poll const& poll : polls) {
        HttpReply const reply = service().get("tracked_activities.xml?include_world=1", {}, poll.headers);
        // The status is 401 in every row, so a client can learn of the move only from the header
        // checked next.
        EXPECT_EQ(reply.status, 401) << poll.what;
        EXPECT_EQ(reply.headers.count("x-quelm-account-elsewhere"), poll.elsewhere ? 1u : 0u) << poll.what;
    }

    // Taking the account back needs nothing but the credentials. It swaps the roles: device-Alice
    // gets a new token and becomes current, and device-second becomes the former device.
    HttpReply const back = service().get("accounts/device-Alice/init_account.xml", alice.credentials);
    ASSERT_EQ(back.status, 200);
    EXPECT_EQ(back.headers.count("x-quelm-device-token"), 1u);
    EXPECT_EQ(statusOf("device-Alice"), "4");
    EXPECT_EQ(statusOf("device-second"), "2");
    // Back and forth again: each device is remembered once.
    ASSERT_EQ(service().get("accounts/device-second/init_account.xml", alice.credentials).status, 200);
    EXPECT_EQ(statusOf("device-Alice"), "2");
    // The account has moved three times: Alice to second, back, and to second again. The table
    // must end with one row, for device-Alice: its second departure adds no duplicate, and
    // device-second's row is gone now that it is current. A row for each move would give 3.
    EXPECT_EQ(service().database().acquire()->run("SELECT COUNT(*) FROM former_devices").integer(0, 0), 1);
    // Remembering former devices must not widen the 2 to strangers: an identifier the account
    // never used still gets 3.
    EXPECT_EQ(statusOf("device-never-seen"), "3");
}
