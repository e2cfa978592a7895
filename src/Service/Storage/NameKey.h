#pragma once
// The keys names are taken under: a name is taken when another character's name has one of its
// keys. Each is the confusable skeleton of the Unicode security mechanisms (ICU's spoof checker),
// which maps the characters that look alike to one of them, of the name in one form:
// - `folded`, the name in any case (NFKC case folding): one name in any case is one name, as the
//   service has always had it (lower(name) is unique), and "M\u043Eonblade" (a Cyrillic o), the
//   full-width "\uFF2D\uFF4F\uFF4F\uFF4E...", "\uFB01re" and "\u212Aestrel" (the Kelvin sign)
//   are "Moonblade", "fire" and "kestrel", and "rnoonblade" is "moonblade";
// - `shape`, the name as it is written (NFKC only): capitals that look like a letter of another
//   case, "\u041Coonblade" (a Cyrillic capital em), "\u0392ob" (a Greek capital beta), "Ilona"
//   beside "llona";
// - `capitals`, the name in capitals: what looks alike only in capitals, "M00NBLADE" beside
//   "MOONBLADE", which is "Moonblade".
// No case is folded after a skeleton: a skeleton maps some capitals to a small letter (I to l),
// and folding that would make "Ian" look like "Lan". Made here, never by SQL, so that SQLite and
// PostgreSQL take the same names.

#include <string>
#include <string_view>

namespace quelm::service {

struct NameKeys
{
    std::string folded;
    std::string shape;
    std::string capitals;
};

// `name`: valid UTF-8.
NameKeys nameKeysOf(std::string_view name);

// What the keys are made with: this recipe and the version of ICU and of its Unicode data (the
// look-alike characters change with them). Keys made with another are made again (StoredNameKeys.h).
std::string nameKeysMadeWith();

} // namespace quelm::service
