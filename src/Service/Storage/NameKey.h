#pragma once
// The key names are taken under: two names with one key look alike, and a name is taken when
// another character's name has its key. The key is the confusable skeleton of the Unicode
// security mechanisms (ICU's spoof checker) of the name's NFKC case folding: "Moonblade" and
// "MOONBLADE", "M\u043Eonblade" (a Cyrillic o), the full-width "\uFF2D\uFF4F\uFF4F\uFF4E..."
// and "\u212Aestrel" (the Kelvin sign) for "kestrel" share a key, so do "\uFB01re" and "fire".
// Case follows the service's rule since its first step: one name in any case (lower(name) is
// unique). Made here on both engines, never by SQL, so that SQLite and PostgreSQL take the same
// names.

#include <string>
#include <string_view>

namespace quelm::service {

// `name`: valid UTF-8.
std::string nameKey(std::string_view name);

} // namespace quelm::service
