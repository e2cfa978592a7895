/*
 * Turns calls for character summaries into requests of the base resource repository, all of them
 * through one shared instance that exists between Initialize() and Shutdown(). The local player's
 * summary is built from the account where possible and then handed to the same path as other
 * handles. The look-up for this device goes out under an action ending in kThisDeviceAction, and
 * the two download callbacks recognise its reply by that ending. Replies to the other requests
 * pass to the base class unchanged.
 */
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Host/Foundation/Log.h"
#include "Network/WireKeys/CharacterSummaryWireKeys.h"

CharacterSummaryRepository* CharacterSummaryRepository::s_UniqueInstance = nullptr;
// Shared by the code that builds the action and by isThisDeviceRequest(), which recognises the
// reply; both must use the same text or the special handling of replies stops.
char const* const CharacterSummaryRepository::kThisDeviceAction = "show_via_device_identifier";

void CharacterSummaryRepository::Initialize()
{
    // The new instance is built before the old one goes, so an exception from the constructor
    // leaves the old one in place. A pointer kept from Instance() does not survive a second call.
    CharacterSummaryRepository* fresh = new CharacterSummaryRepository();
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void CharacterSummaryRepository::Shutdown()
{
    delete s_UniqueInstance;
    // Makes Instance() return null from here on and lets a repeated Shutdown() delete a null
    // pointer, which does nothing.
    s_UniqueInstance = nullptr;
}

CharacterSummaryRepository::CharacterSummaryRepository()
    : IResourceRepository(onRetainedPtr<NSString>(CharacterSummaryWireKeys::kElementName))
{}

CharacterSummaryRepository::~CharacterSummaryRepository() = default;

void CharacterSummaryRepository::loadCharacterSummary(onResourcePtr<CharacterSummary>& character,
                                                      onOCDelegate const& success, onOCDelegate const& failure)
{
    // Resolves the handle first, because the id read below may come from the object it holds.
    character.getOrLoadFromInMemoryCache();
    PlayerAccount* account = AccountRepository::localAccountIfAny();
    // The validity test comes before the comparison, so a handle with an invalid id is not matched
    // against the account.
    if (account && character.getCurrentId().isValid() && account->isLocalCharacter(character)) {
        onResourcePtr<CharacterSummary> local = CharacterSummary::__do_not_use_createSummaryForLocalAccount();
        // When no local summary could be built, the caller's handle stays as it was and takes the
        // general path below.
        if (local.getHeldObject())
            character = local;
    }
    getResourceFromAnywhere(character, success, failure);
}

void CharacterSummaryRepository::loadCharacterSummaryForThisDevice(onOCDelegate const& success,
                                                                   onOCDelegate const& failure)
{
    PlayerAccount* account = AccountRepository::localAccountIfAny();
    // Stricter than the isValid() test in loadCharacterSummary(): an account whose summary has
    // only a local id still needs the look-up by device.
    if (account && account->getCharacterSummary().getCurrentId().hasValidRemoteId()) {
        onResourcePtr<CharacterSummary> local = CharacterSummary::__do_not_use_createSummaryForLocalAccount();
        getResourceFromAnywhere(local, success, failure);
        return;
    }
    // Escaping keeps the identifier within one path segment: "a/b" gives
    // "a%2Fb/show_via_device_identifier", where a bare slash would add a segment.
    std::string action = escapeDeviceIdentifier(PlayerAccount::getDeviceIdentifier()) + "/" + kThisDeviceAction;
    // The service tells this device's account only to the holder of the device's token.
    HttpRequest::HeaderFields headers;
    AccountRepository* accounts = AccountRepository::Instance();
    onRetainedPtr<NSString> token = accounts ? accounts->getLocalDeviceToken() : onRetainedPtr<NSString>();
    // With no account repository, or a nil or empty token, the request still goes out, just
    // without this header.
    if (token && !token->empty())
        headers.emplace_back(AccountRepository::kDeviceTokenHeader, *token);
    // No id is passed, unlike in addFriend(), because the identifier is already part of the
    // action.
    requestResource(action, &CharacterSummary::s_RTTI, success, failure, Writer(), nullptr, UserData(), std::nullopt,
                    headers);
}

namespace {

// Tests whether the action ends in "/" plus kThisDeviceAction with at least one character before
// it. For "abc/show_via_device_identifier" the suffix has 27 of the 30 characters, so the
// comparison starts at 3. Null data gives false, so callers may use data once this returned true.
bool isThisDeviceRequest(ResourceHttpRequestData const* data)
{
    std::string const suffix = std::string("/") + CharacterSummaryRepository::kThisDeviceAction;
    return data && data->mAction.size() > suffix.size() &&
           data->mAction.compare(data->mAction.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

void CharacterSummaryRepository::onFailedDownloading(HttpServiceRequestContainer* container)
{
    auto* data = container ? onCheckedCast<ResourceHttpRequestData>(container->mUserData.get()) : nullptr;
    int const status = container && container->mRequest ? container->mRequest->statusCode() : 0;
    // Past this test data, container and mRequest are all non-null: a positive status can only
    // have come from an existing request.
    if (!isThisDeviceRequest(data) || status <= 0) {
        IResourceRepository::onFailedDownloading(container);
        return;
    }
    // The base class's callback is bypassed on this path, so onFailed() is called here, before the
    // delegate receives the status.
    onFailed(data, &container->mRequest->data());
    data->mFailureDelegate.invoke(ns::make<AccountReplyNumber>(status).get());
}

void CharacterSummaryRepository::onFinishedDownloading(HttpServiceRequestContainer* container)
{
    auto* data = container ? onCheckedCast<ResourceHttpRequestData>(container->mUserData.get()) : nullptr;
    if (!isThisDeviceRequest(data)) {
        IResourceRepository::onFinishedDownloading(container);
        return;
    }
    // Must be a named local: it lives until the function returns and so covers the base class's
    // whole handling of the reply. A temporary would be destroyed before the call.
    CharacterSummary::OwnerEmailReading keepEmail;
    IResourceRepository::onFinishedDownloading(container);
}

void CharacterSummaryRepository::loadFriends(onResourcePtr<CharacterSummary> const&, onOCDelegate const& success,
                                             onOCDelegate const& failure, int page, int perPage)
{
    // The page numbers are passed on as given, with no range check here; loadIncomingFriends()
    // differs only in the action.
    requestResources("friends", &CharacterSummary::s_RTTI, page, perPage, success, failure, Writer(), nullptr,
                     UserData(), std::nullopt);
}

void CharacterSummaryRepository::loadIncomingFriends(onResourcePtr<CharacterSummary> const&,
                                                     onOCDelegate const& success, onOCDelegate const& failure, int page,
                                                     int perPage)
{
    requestResources("incoming_friends", &CharacterSummary::s_RTTI, page, perPage, success, failure, Writer(), nullptr,
                     UserData(), std::nullopt);
}

void CharacterSummaryRepository::search(std::string const& query, onOCDelegate const& success,
                                        onOCDelegate const& failure, int page, int perPage)
{
    Writer writer(new HttpNestedQueryStringWriter());
    // query is const, so io() gets a copy of its own to work on. An empty query is written like
    // any other.
    std::string text = query;
    writer->io("query", text);
    requestResources(IndexResourceAction, &CharacterSummary::s_RTTI, page, perPage, success, failure, writer, nullptr,
                     UserData(), std::nullopt);
}

void CharacterSummaryRepository::addFriend(onResourcePtr<CharacterSummary> const& character,
                                           onOCDelegate const& success, onOCDelegate const& failure)
{
    character.getOrLoadFromInMemoryCache();
    // The null type, where the loaders pass CharacterSummary::s_RTTI, fits a reply that brings no
    // summary.
    requestResource("add_friend", nullptr, success, failure, Writer(), &character.getCurrentId(), UserData(),
                    std::string("POST"));
}

void CharacterSummaryRepository::removeFriend(onResourcePtr<CharacterSummary> const& character,
                                              onOCDelegate const& success, onOCDelegate const& failure)
{
    character.getOrLoadFromInMemoryCache();
    requestResource("remove_friend", nullptr, success, failure, Writer(), &character.getCurrentId(), UserData(),
                    std::string("DELETE"));
}

// Works byte by byte, so a UTF-8 "é" (C3 A9) becomes "%C3%A9". A "%" becomes "%25", which means
// text that is already escaped would be escaped twice; pass the raw identifier.
std::string CharacterSummaryRepository::escapeDeviceIdentifier(std::string const& identifier)
{
    static char const* const hex = "0123456789ABCDEF";
    std::string escaped;
    // The unsigned type matters: a byte of 0x80 or more held in a signed char would be negative
    // and index outside the hex table.
    for (unsigned char c : identifier) {
        bool const unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 0x0F];
        }
    }
    return escaped;
}
