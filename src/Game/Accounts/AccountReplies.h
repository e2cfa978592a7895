#pragma once
// Readers of the web service's replies to the account requests, kept apart from the requests so
// they can be tested and fuzzed on bytes alone. A reply that lacks an element a request needs,
// or holds something else than a decimal number where one is expected, reads as nothing
// (std::nullopt), never as 0: the caller reports it as a failed request.

#include "Common/onPointer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class PlayerAccount;

namespace AccountReplies {

// A whole decimal int (optional "-", digits, within int); nothing else.
std::optional<int> parseInt(std::string const& text);

// The number held by the document element when it is named `element`.
std::optional<int> topLevelNumber(std::span<uint8_t const> data, char const* element);
// The number at a dotted path under the document element named by its first part.
std::optional<int> nestedNumber(std::span<uint8_t const> data, char const* path);

struct CreateReply
{
    int wasAccountSaved = 0;
    int characterId = 0;
    int characterNameStatusCode = 0;
    int emailStatusCode = 0;
    // 64 hex characters, or empty when the reply carried none (or a malformed one).
    std::string deviceToken;
};
// The reply to the account creation ("response" with its four numbers; the status codes are
// needed only when the account was not saved, the character id only when it was).
std::optional<CreateReply> parseCreateReply(std::span<uint8_t const> data);

// A downloaded account: the document element must be "account" and name its device identifier.
onPointer<PlayerAccount> parseAccount(std::span<uint8_t const> data);

bool isDeviceToken(std::string const& text);

// An account revision as the service writes it: a positive decimal of at most 18 digits without
// a leading zero; nothing else.
std::optional<int64_t> parseRevision(std::string const& text);

// The e-mail status code of an address another account holds.
inline constexpr int kEmailNotUnique = 2;

// The texts shown for the service's status codes.
std::string characterNameStatusText(int code);
std::string emailStatusText(int code);
std::string renameStatusText(int code);
std::string setEmailPasswordStatusText(int code);

} // namespace AccountReplies
