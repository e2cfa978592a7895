// Reading the service's replies to the account requests: a number only where the reply holds
// one under the expected element, the creation reply's parts, and a downloaded account only
// from an account document.

#include "unit/Accounts/AccountTestSupport.h"

#include "Game/Accounts/AccountReplies.h"
#include "Kernel/Xml/XmlWriter.h"

namespace {

// The span borrows the characters of `text`, so the string must outlive the parse. A temporary
// built in the call lives until the end of the full expression, which covers each use here.
std::span<uint8_t const> bytes(std::string const& text)
{
    return std::span<uint8_t const>(reinterpret_cast<uint8_t const*>(text.data()), text.size());
}

TEST(AccountRepliesTest, ANumberIsReadOnlyWhereOneIs)
{
    struct Case
    {
        char const* reply;
        std::optional<int> expected;
    };
    // Blanks around the number are accepted, but one trailing letter voids it: "4x" is nothing,
    // not 4. 99999999999 does not fit an int and also reads as nothing, as does a reply cut off
    // before its closing tag, although its digits are there.
    Case const cases[] = {
        {"<obfuscated_node_name_one>4</obfuscated_node_name_one>", 4},
        {"<obfuscated_node_name_one> -2 </obfuscated_node_name_one>", -2},
        {"<obfuscated_node_name_one></obfuscated_node_name_one>", std::nullopt},
        {"<obfuscated_node_name_one>4x</obfuscated_node_name_one>", std::nullopt},
        {"<obfuscated_node_name_one>99999999999</obfuscated_node_name_one>", std::nullopt},
        {"<other>4</other>", std::nullopt},
        {"", std::nullopt},
        {"<obfuscated_node_name_one>4", std::nullopt},
    };
    for (Case const& c : cases)
        EXPECT_EQ(AccountReplies::topLevelNumber(bytes(c.reply), "obfuscated_node_name_one"), c.expected) << c.reply;
    // The path is dotted and starts at the root element, so the root's name must match too: the
    // same status under "reply" is not found.
    EXPECT_EQ(AccountReplies::nestedNumber(bytes("<response><status>3</status></response>"), "response.status"), 3);
    EXPECT_EQ(AccountReplies::nestedNumber(bytes("<reply><status>3</status></reply>"), "response.status"),
              std::nullopt);
    // A missing child gives no value, which callers can tell from a status of 0.
    EXPECT_EQ(AccountReplies::nestedNumber(bytes("<response/>"), "response.status"), std::nullopt);
}

TEST(AccountRepliesTest, TheCreationReplyNeedsWhatItsOutcomeUses)
{
    // 64 characters make a token the parser accepts; the three of "abc" below do not.
    std::string const token(64, 'F');
    auto saved = AccountReplies::parseCreateReply(
        bytes("<response><was_account_saved>1</was_account_saved><character_id>8</character_id><device_token>" + token +
              "</device_token></response>"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->characterId, 8);
    EXPECT_EQ(saved->deviceToken, token);
    // An unacceptable token does not void the reply: it still parses, with the token left empty.
    auto shortToken = AccountReplies::parseCreateReply(
        bytes("<response><was_account_saved>1</was_account_saved><character_id>8</character_id>"
              "<device_token>abc</device_token></response>"));
    ASSERT_TRUE(shortToken);
    EXPECT_EQ(shortToken->deviceToken, "");
    // A saved account without its character id and token is no usable reply, and neither is a
    // refusal without its status codes.
    EXPECT_FALSE(
        AccountReplies::parseCreateReply(bytes("<response><was_account_saved>1</was_account_saved></response>")));
    EXPECT_FALSE(
        AccountReplies::parseCreateReply(bytes("<response><was_account_saved>0</was_account_saved></response>")));
    // A refusal needs neither character id nor token, only the two codes.
    auto refused = AccountReplies::parseCreateReply(
        bytes("<response><was_account_saved>0</was_account_saved><character_name_status_code>2"
              "</character_name_status_code><email_status_code>3</email_status_code></response>"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->characterNameStatusCode, 2);
    EXPECT_EQ(refused->emailStatusCode, 3);
}

// The two code sets differ: 3 is profanity for a name but a malformed address for an email. Name
// code 1 has no text, while email code 0 has a general one.
TEST(AccountRepliesTest, StatusTexts)
{
    EXPECT_EQ(AccountReplies::characterNameStatusText(2), "Character Name not unique");
    EXPECT_EQ(AccountReplies::characterNameStatusText(3), "Be polite.  We do not allow profane usernames");
    EXPECT_EQ(AccountReplies::characterNameStatusText(4), "Your character name did not save.");
    EXPECT_EQ(AccountReplies::characterNameStatusText(1), "");
    EXPECT_EQ(AccountReplies::emailStatusText(3), "Email must be a valid email address");
    EXPECT_EQ(AccountReplies::emailStatusText(2), "Email not unique");
    EXPECT_EQ(AccountReplies::emailStatusText(0), "Email and password could not be saved");
}

class DownloadedAccountTest : public accounttest::AccountTest
{
};

TEST_F(DownloadedAccountTest, OnlyAnAccountDocumentIsAnAccount)
{
    onPointer<PlayerAccount> account(new PlayerAccount(1u, "Remote"));
    onPointer<XmlWriter> writer(new XmlWriter("account"));
    // The account goes out through its own XML writer and comes back through the reply parser, so
    // both must agree on element names.
    account->save(writer.get());
    onPointer<PlayerAccount> read = AccountReplies::parseAccount(bytes(writer->buildAndGetDocument()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getCharacter()->getCharacterName().str(), "Remote");
    EXPECT_EQ(read->getCharacterClassificationId(), 1);
    // The root's name alone is not enough: an empty account element, or one holding only an empty
    // statistic, gives a null pointer like any other document.
    for (char const* reply : {"", "<account></account>", "<error>404</error>", "<account><statistic/></account>"})
        EXPECT_FALSE(AccountReplies::parseAccount(bytes(reply))) << reply;
}

} // namespace
