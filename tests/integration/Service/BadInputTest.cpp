// Malformed and hostile requests get a 4xx and change nothing.

#include "ServiceHarness.h"

using namespace quelm::test;

TEST_P(ServiceTest, MalformedRequestsAreRefused)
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

TEST_P(ServiceTest, OversizedBodiesAreRefusedUnread)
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

TEST_P(ServiceTest, AnotherPlayersAccountIsOutOfReach)
{
    CreatedAccount const alice = service().createAccount("Alice");
    CreatedAccount const bobby = service().createAccount("Bobby");
    // Bobby's credentials name Bobby's account, whatever device the path names.
    std::string const document = "<account><character_classification_id>0</character_classification_id></account>";
    EXPECT_EQ(service()
                  .postForm("accounts/device-Alice/update_account", {{"account_xml", document}}, bobby.credentials)
                  .status,
              200);
    auto connection = service().database().acquire();
    EXPECT_TRUE(connection->run("SELECT account_xml FROM accounts WHERE id = ?", {alice.id}).isNull(0, 0));
    EXPECT_FALSE(connection->run("SELECT account_xml FROM accounts WHERE id = ?", {bobby.id}).isNull(0, 0));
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
