// Malformed and hostile requests get a 4xx and change nothing.

#include "ServiceHarness.h"

using namespace quelm::test;

TEST_P(QuickHashServiceTest, MalformedRequestsAreRefused)
{
    CreatedAccount const alice = service().createAccount("Alice");
    std::string const form = "application/x-www-form-urlencoded";
    struct Case
    {
        char const* what;
        char const* method;
        std::string target, body, contentType;
        int status;
    };
    Case const cases[] = {
        {"broken escape in a form", "POST", "accounts.xml", "device_identifier=d%zz&name=Bobby", form, 400},
        {"form that is not UTF-8", "POST", "accounts.xml", "device_identifier=d&name=%FF%FE", form, 400},
        {"too many fields", "POST", "accounts.xml",
         [] {
             std::string body;
             for (int i = 0; i < 70; ++i)
                 body += "f" + std::to_string(i) + "=1&";
             return body;
         }(),
         form, 400},
        {"multipart without boundary", "POST", "comments.xml", "--x\r\n", "multipart/form-data", 400},
        {"multipart cut short", "POST", "comments.xml",
         "--b\r\nContent-Disposition: form-data; name=\"comment[body]\"\r\n\r\nhi", "multipart/form-data; boundary=b",
         400},
        {"broken query escape", "GET", "characters.xml?query=%G1", "", "", 400},
        {"device identifier with odd characters", "POST", "accounts.xml", "device_identifier=..%2F..%2Fetc&name=Bobby",
         form, 400},
        {"unknown path", "GET", "nothing/here.xml", "", form, 404},
        {"wrong method", "POST", "characters/friends.xml", "", form, 405},
    };
    for (Case const& c : cases) {
        HttpReply const reply = std::string(c.method) == "GET"
                                    ? service().get(c.target, alice.credentials)
                                    : service().post(c.target, c.body, c.contentType, alice.credentials);
        EXPECT_EQ(reply.status, c.status) << c.what;
    }
    EXPECT_EQ(service().database().acquire()->run("SELECT COUNT(*) FROM accounts").integer(0, 0), 1);
}

TEST_P(QuickHashServiceTest, OversizedBodiesAreRefusedUnread)
{
    CreatedAccount const alice = service().createAccount("Alice");
    std::string const huge(2 * 1024 * 1024, 'a');
    HttpReply const reply = service().post("accounts/device-Alice/update_account", "account_xml=" + huge,
                                           "application/x-www-form-urlencoded", alice.credentials);
    EXPECT_EQ(reply.status, 413);
    // Within the transport limit but past the account's own.
    std::string const large = "<account>" + std::string(270 * 1024, 'a') + "</account>";
    EXPECT_EQ(
        service().postForm("accounts/device-Alice/update_account", {{"account_xml", large}}, alice.credentials).status,
        400);
    EXPECT_TRUE(service().database().acquire()->run("SELECT account_xml FROM accounts").isNull(0, 0));
}

TEST_P(QuickHashServiceTest, AnotherPlayersAccountIsOutOfReach)
{
    CreatedAccount const alice = service().createAccount("Alice");
    CreatedAccount const bobby = service().createAccount("Bobby");
    // Bobby's credentials on Alice's device are refused: they change neither account.
    std::string const document = "<account><character_classification_id>0</character_classification_id></account>";
    EXPECT_EQ(service()
                  .postForm("accounts/device-Alice/update_account", {{"account_xml", document}}, bobby.credentials)
                  .status,
              403);
    auto connection = service().database().acquire();
    EXPECT_TRUE(connection->run("SELECT account_xml FROM accounts WHERE id = ?", {alice.id}).isNull(0, 0));
    EXPECT_TRUE(connection->run("SELECT account_xml FROM accounts WHERE id = ?", {bobby.id}).isNull(0, 0));
    // Alice's token does not open Bobby's device.
    EXPECT_EQ(
        service().get("accounts/device-Bobby/init_account.xml", {}, {{"X-Quelm-Device-Token", alice.token}}).status,
        401);
    EXPECT_EQ(
        service()
            .get("characters/device-Bobby/show_via_device_identifier.xml", {}, {{"X-Quelm-Device-Token", alice.token}})
            .status,
        401);
}

// A NUL ends a text on PostgreSQL and not on SQLite: it is refused in every text field on both,
// as are control bytes where a text cannot hold them. Nothing changes.
TEST_P(QuickHashServiceTest, NulAndControlBytesAreRefused)
{
    CreatedAccount const alice = service().createAccount("Alice");
    std::string const nul(1, '\0');
    auto statusOf = [&](std::string const& target, std::vector<std::pair<std::string, std::string>> const& fields,
                        std::optional<Credentials> const& as) {
        return fields.empty() ? service().get(target, as).status : service().postForm(target, fields, as).status;
    };
    struct Case
    {
        char const* what;
        std::string target;
        std::vector<std::pair<std::string, std::string>> fields;
        std::optional<Credentials> as;
    };
    Case const cases[] = {
        {"e-mail of the credentials",
         "authenticate.xml",
         {},
         Credentials{"Alice@example.org" + nul + "junk", "secret-1"}},
        {"e-mail of the credentials, control byte",
         "authenticate.xml",
         {},
         Credentials{"Alice@example.org\x01", "secret-1"}},
        {"password of the credentials", "authenticate.xml", {}, Credentials{"Alice@example.org", "secret-1" + nul}},
        {"search", "characters.xml?query=Al%00", {}, std::nullopt},
        {"search, control byte", "characters.xml?query=Al%1B", {}, std::nullopt},
        {"page", "characters.xml?page=1%00", {}, std::nullopt},
        {"new account's name",
         "accounts.xml",
         {{"device_identifier", "d1"},
          {"character_classification_id", "1"},
          {"name", "Bob" + nul + "by"},
          {"email", "bobby@example.org"},
          {"password", "secret-1"}},
         std::nullopt},
        {"new account's e-mail",
         "accounts.xml",
         {{"device_identifier", "d2"},
          {"character_classification_id", "1"},
          {"name", "Bobby"},
          {"email", "bobby@example.org" + nul + "x"},
          {"password", "secret-1"}},
         std::nullopt},
        {"new account's password",
         "accounts.xml",
         {{"device_identifier", "d3"},
          {"character_classification_id", "1"},
          {"name", "Bobby"},
          {"email", "bobby@example.org"},
          {"password", "secret" + nul + "1"}},
         std::nullopt},
        {"uploaded account",
         "accounts/device-Alice/update_account",
         {{"account_xml",
           "<account><character_classification_id>0" + nul + "</character_classification_id></account>"}},
         alice.credentials},
        {"uploaded account, control byte",
         "accounts/device-Alice/update_account",
         {{"account_xml", "<account><character_classification_id>0\x02</character_classification_id></account>"}},
         alice.credentials},
        {"new e-mail",
         "accounts/device-Alice/obfuscated_action_name_two",
         {{"obfuscated_query_parameter_one", "new@example.org" + nul},
          {"obfuscated_query_parameter_two", "secret-2"},
          {"obfuscated_query_parameter_three", "new@example.org" + nul}},
         alice.credentials},
        {"new password",
         "accounts/device-Alice/obfuscated_action_name_two",
         {{"obfuscated_query_parameter_one", "new@example.org"},
          {"obfuscated_query_parameter_two", "secret" + nul + "2"},
          {"obfuscated_query_parameter_three", "new@example.org"}},
         alice.credentials},
        {"new name", "characters/update_name?_method=put", {{"name", "Ali" + nul + "cia"}}, alice.credentials},
        {"comment", "comments.xml", {{"comment[body]", "hello" + nul + "there"}}, alice.credentials},
        // C1 controls (U+0080-U+009F) as the C0 ones: U+0085 is a line break to some readers. (A
        // name or an e-mail holding one is answered as any unacceptable one: AccountRequestsTest.)
        {"e-mail of the credentials, C1 control",
         "authenticate.xml",
         {},
         Credentials{"Alice@example.org\xC2\x85", "secret-1"}},
        {"search, C1 control", "characters.xml?query=Al%C2%85", {}, std::nullopt},
        {"uploaded account, C1 control",
         "accounts/device-Alice/update_account",
         {{"account_xml", "<account><character_classification_id>0</character_classification_id>\xC2\x85</account>"}},
         alice.credentials},
        {"comment, C1 control", "comments.xml", {{"comment[body]", "hello\xC2\x85there"}}, alice.credentials},
    };
    // The uploaded account's controls written as character references, which its reader decodes:
    // in a number, in the character's name, in an attribute; C0 as C1.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (char const* reference : {"&#x85;", "&#x9b;", "&#x80;", "&#133;", "&#x7F;", "&#0;", "&#x1b;"}) {
        std::string const name =
            std::string("<character><specification><name>Al") + reference + "ice</name></specification></character>";
        for (std::string const& document :
             {"<account><character_classification_id>0" + std::string(reference) + "</character_classification_id>" +
                  "</account>",
              "<account><character_classification_id>0</character_classification_id>" + name + "</account>",
              "<account note=\"" + std::string(reference) +
                  "\"><character_classification_id>0</character_classification_id></account>"})
            all.push_back({"uploaded account, a control as a character reference",
                           "accounts/device-Alice/update_account",
                           {{"account_xml", document}},
                           alice.credentials});
    }
    for (Case const& c : all)
        EXPECT_EQ(statusOf(c.target, c.fields, c.as), 400) << c.what << ": " << c.fields.front().second;

    auto connection = service().database().acquire();
    EXPECT_EQ(connection->run("SELECT COUNT(*) FROM accounts").integer(0, 0), 1);
    EXPECT_EQ(connection->run("SELECT COUNT(*) FROM comments").integer(0, 0), 0);
    quelm::service::SqlRows const rows = connection->run("SELECT email, name, account_xml FROM accounts");
    EXPECT_EQ(rows.text(0, 0), "Alice@example.org");
    EXPECT_EQ(rows.text(0, 1), "Alice");
    EXPECT_TRUE(rows.isNull(0, 2));
    EXPECT_EQ(service().get("authenticate.xml", alice.credentials).status, 200);
    // The neighbours of the C1 block are text: "\xC2\xA3" is "£", "\xC3\xAF" is "ï".
    std::string const text = "\xC2\xA3 5, na\xC3\xAFve";
    EXPECT_EQ(service().postForm("comments.xml", {{"comment[body]", text}}, alice.credentials).status, 200);
    // References to text, tabs and line breaks are taken.
    EXPECT_EQ(service()
                  .postForm("accounts/device-Alice/update_account",
                            {{"account_xml", "<account><character_classification_id>0</character_classification_id>"
                                             "<character><specification><name>Al&#xA3;ce&#9;&#10;&#13;</name>"
                                             "</specification></character></account>"}},
                            alice.credentials)
                  .status,
              200);
}
