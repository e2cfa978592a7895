#pragma once
// What the service accepts as a character name, an e-mail address, a password and a text.

#include <cstdint>
#include <optional>
#include <string>

namespace quelm::service {

constexpr size_t kMinNameLength = 3;
constexpr size_t kMaxNameLength = 15;
constexpr size_t kMaxEmailLength = 254;
constexpr size_t kMinPasswordLength = 6;
constexpr size_t kMaxPasswordLength = 1024;
constexpr size_t kMaxCommentLength = 500;
constexpr size_t kMaxSearchLength = 64;
constexpr size_t kMaxAccountDocument = 256 * 1024;

// 3 to 15 characters of printable UTF-8, without the characters the game blanks out of names
// ("<", ">", "&"), without a character that is invisible or blank or reorders what is shown
// (default-ignorable code points, bidirectional controls, format characters, separators other
// than the space, graphic characters that draw nothing, combining lines and overlays; see
// Validation.cpp), without a space first, last or after another one, without a combining mark
// first, and without the same nonspacing mark twice on one letter.
bool isAcceptableName(std::string const& name);
// The name a character gets for the name `sent`: its NFC form (so that one name has one spelling
// in the database, whichever form the keyboard made), when that is acceptable; nullopt otherwise.
std::optional<std::string> nameToStore(std::string const& sent);
// Whether an accepted name, in any case, may hold `text`: not when it holds a character that
// names never do.
bool someNameMayHold(std::string const& text);
// A plausible address of printable UTF-8.
bool isAcceptableEmail(std::string const& email);
bool isAcceptablePassword(std::string const& password);
// A number from 0 to `most` written in decimal in at most `longest` characters and nothing else
// (leading zeros allowed); nullopt otherwise.
std::optional<int64_t> parseDecimal(std::string const& text, int64_t most, size_t longest = 12);
// An account revision as an upload names it: a positive decimal of at most 18 digits without a
// leading zero; nullopt for anything else.
std::optional<int64_t> accountRevisionOf(std::string const& text);
// The name an installation gives one of its uploads ("upload_id"): 1 to 64 ASCII letters, digits
// and dashes.
bool isUploadId(std::string const& text);

} // namespace quelm::service
