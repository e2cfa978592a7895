/*
 * Turns the service's XML replies and its revision text into typed values, and status codes into
 * messages for the player. The XML parsers go through one helper that yields the document and its
 * root element's name, and they check that name before reading a path under it. A reply that lacks
 * a value the caller depends on gives nullopt or a null pointer, not a half-filled result. Nothing
 * is kept between calls.
 */
#include "Game/Accounts/AccountReplies.h"

#include "Game/Accounts/PlayerAccount.h"
#include "Kernel/Xml/XmlDocument.h"
#include "Kernel/Xml/XmlReader.h"

#include <charconv>

namespace AccountReplies {

namespace {

// The parsed document and its element's name; null when the bytes hold no document element.
ns::Ref<XmlDocument> documentOf(std::span<uint8_t const> data, std::string& rootName)
{
    ns::Ref<XmlDocument> document = XmlDocument::xmlDocumentWithData(data);
    if (!document || !document->hasDocumentElement())
        return {};
    // The root's name can only be read from inside its scope. The scope is closed again because
    // the callers' paths start at the root themselves, as in "response.character_id".
    document->pushNextUnreadScope();
    rootName = document->getCurrentScopeShortName();
    document->popScope();
    return document;
}

std::optional<int> numberAt(XmlDocument const& document, char const* path)
{
    return parseInt(document.getElementValue(path));
}

} // namespace

std::optional<int> parseInt(std::string const& text)
{
    if (text.empty())
        return std::nullopt;
    int value = 0;
    char const* begin = text.data();
    char const* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(begin, end, value);
    // The whole text must be the number: "12a" stops before the end and "99999999999" overflows an
    // int, so both give nullopt, while "-3" is taken.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<int> topLevelNumber(std::span<uint8_t const> data, char const* element)
{
    std::string root;
    ns::Ref<XmlDocument> document = documentOf(data, root);
    if (!document || root != element)
        return std::nullopt;
    return numberAt(*document, element);
}

std::optional<int> nestedNumber(std::span<uint8_t const> data, char const* path)
{
    std::string root;
    ns::Ref<XmlDocument> document = documentOf(data, root);
    // The part before the first dot is the root the reply must have: "response" for
    // "response.character_id".
    std::string const first(path, std::string_view(path).find('.'));
    if (!document || root != first)
        return std::nullopt;
    return numberAt(*document, path);
}

std::optional<CreateReply> parseCreateReply(std::span<uint8_t const> data)
{
    std::string root;
    ns::Ref<XmlDocument> document = documentOf(data, root);
    if (!document || root != "response")
        return std::nullopt;
    CreateReply reply;
    std::optional<int> saved = numberAt(*document, "response.was_account_saved");
    if (!saved)
        return std::nullopt;
    reply.wasAccountSaved = *saved;
    // Only 1 counts as saved, and then the character's id is required. Any other number is read as
    // a refusal, which must carry both status codes.
    if (*saved == 1) {
        std::optional<int> id = numberAt(*document, "response.character_id");
        if (!id)
            return std::nullopt;
        reply.characterId = *id;
        std::string const token = document->getElementValue("response.device_token");
        // A missing or malformed token does not fail the reply: the account was saved, so
        // deviceToken just keeps its default.
        if (isDeviceToken(token))
            reply.deviceToken = token;
        return reply;
    }
    std::optional<int> nameCode = numberAt(*document, "response.character_name_status_code");
    std::optional<int> emailCode = numberAt(*document, "response.email_status_code");
    if (!nameCode || !emailCode)
        return std::nullopt;
    reply.characterNameStatusCode = *nameCode;
    reply.emailStatusCode = *emailCode;
    return reply;
}

onPointer<PlayerAccount> parseAccount(std::span<uint8_t const> data)
{
    std::string root;
    {
        ns::Ref<XmlDocument> document = documentOf(data, root);
        // A reply without the account's device identifier is not an account (an error page, a
        // cut-off reply): it must never replace the local one.
        if (!document || root != "account" ||
            document->getElementValue("account.specification.device_identifier").empty())
            return {};
    }
    // The bytes are parsed a second time here, since the document above served only for the check
    // and is already released.
    onPointer<XmlReader> reader(new XmlReader(data, nullptr));
    // The account's values lie under the root, so this scope must stay open while the constructor
    // reads. Declared after the reader, it closes before the reader goes.
    ISerializer::Scope scope(reader.get(), "account");
    return onPointer<PlayerAccount>(new PlayerAccount(reader.get()));
}

bool isDeviceToken(std::string const& text)
{
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

std::optional<int64_t> parseRevision(std::string const& text)
{
    // Eighteen digits always fit an int64_t, whose largest value has nineteen. Refusing a leading
    // zero also refuses "0", so a parsed revision is at least 1 and 0 stays free to mean that none
    // is known, as in AccountRepository::revisionOf.
    if (text.empty() || text.size() > 18 || text[0] == '0' || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    int64_t value = 0;
    auto const [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || stop != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string characterNameStatusText(int code)
{
    switch (code) {
    case 2:
        return "Character Name not unique";
    case 3:
        return "Be polite.  We do not allow profane usernames";
    case 4:
        return "Your character name did not save.";
    default:
        // Unlike the e-mail codes below, an unlisted code gives an empty text, not a general
        // message.
        return "";
    }
}

std::string emailStatusText(int code)
{
    switch (code) {
    case 3:
        return "Email must be a valid email address";
    case kEmailNotUnique:
        return "Email not unique";
    default:
        return "Email and password could not be saved";
    }
}

std::string renameStatusText(int code) { return characterNameStatusText(code); }

std::string setEmailPasswordStatusText(int code) { return emailStatusText(code); }

} // namespace AccountReplies
