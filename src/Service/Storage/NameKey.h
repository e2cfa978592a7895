#pragma once
// The keys names are taken under: a name is taken when another character's name has one of its
// keys. Both are made of the confusable skeletons of the Unicode security mechanisms (ICU's spoof
// checker), which map the characters that look alike to one of them:
// - `folded`, of the name in any case (NFKC case folding first): one name in any case is one name,
//   as the service has always had it (lower(name) is unique), and "M\u043Eonblade" (a Cyrillic o),
//   the full-width "\uFF2D\uFF4F\uFF4F\uFF4E...", "\uFB01re" and "\u212Aestrel" (the Kelvin sign)
//   are "Moonblade", "fire" and "kestrel";
// - `shape`, of the name as it is written (NFKC only): capitals that look like a letter of
//   another case, "\u041Coonblade" (a Cyrillic capital em), "\u0392ob" (a Greek capital beta),
//   "Ilona" beside "llona".
// Each is a skeleton of the skeleton folded, so that a capital's look-alike meets its small letter
// ("M00NBLADE" is "Moonblade"). Made here, never by SQL, so that SQLite and PostgreSQL take the
// same names.

#include <string>
#include <string_view>

namespace quelm::service {

struct NameKeys
{
    std::string folded;
    std::string shape;
};

// `name`: valid UTF-8.
NameKeys nameKeysOf(std::string_view name);

// What the keys are made with: this recipe and the version of ICU and of its Unicode data (the
// look-alike characters change with them). Keys made with another are made again (StoredNameKeys.h).
std::string nameKeysMadeWith();

} // namespace quelm::service
