#pragma once
// The key an e-mail is found, counted and kept unique under: its ASCII letters in lower case, the
// four letters outside ASCII whose other case is an ASCII letter as that letter (U+0130 dotted
// capital I and U+0131 dotless i as "i", U+017F long s as "s", U+212A Kelvin sign as "k"), every
// other character as it is. Engines and locales fold those four differently, so an e-mail holding
// one would be one account to one engine and nobody's, or another's, to the next; with one key
// for them each spelling finds the one account, and no two accounts have one key.

#include "Service/Storage/Database.h"

#include <string>
#include <string_view>

namespace quelm::service {

// The key, made here (the sign-in counters' and the reset requests' key).
std::string emailKey(std::string_view email);

// The same key as SQL of `operand`, byte for byte what emailKey() gives, on either engine. It is
// the expression of the unique index of accounts' e-mails (schema step 13): lookups by e-mail
// compare keys through it. A different key needs a schema step of its own that rebuilds the
// index; step 13 keeps this one.
std::string emailKeyOf(Dialect dialect, std::string const& operand);

} // namespace quelm::service
