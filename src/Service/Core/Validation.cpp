#include "Service/Core/Validation.h"

#include "Service/Http/FormFields.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <stdexcept>

namespace quelm::service {

namespace {

// The characters the game blanks out of names.
constexpr char kNeverInNames[] = "<>&";

// Whether a character shows nothing, shows as a blank other than the space, or changes how the
// characters around it are shown: with one a name can look like another one ("Moon\u200Bblade" as
// "Moonblade", a right-to-left override reordering the rest). From the Unicode character database
// as ICU holds it: the default-ignorable code points (zero-width and joining characters, soft
// hyphen, fillers, variation selectors, tags, U+FEFF), the bidirectional controls, every other
// format character and control, line and paragraph separators, spaces other than U+0020, and
// private-use, surrogate and unassigned code points (no font can be trusted to show them).
bool isHiddenInNames(UChar32 character)
{
    if (u_hasBinaryProperty(character, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
        u_hasBinaryProperty(character, UCHAR_BIDI_CONTROL))
        return true;
    switch (u_charType(character)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_UNASSIGNED:
        return true;
    case U_SPACE_SEPARATOR:
        return character != ' ';
    default:
        return false;
    }
}

// Graphic characters that draw nothing in the fonts names are shown in: the blank braille
// pattern, the object replacement character (a placeholder for an embedded object, blank
// outside one), the musical null notehead and the Khitan filler (a mark that only pads).
bool isBlankSymbol(UChar32 character)
{
    return character == 0x2800 || character == 0xFFFC || character == 0x1D159 || character == 0x16FE4;
}

// A combining mark of no script of its own that the identifier profile of the Unicode
// security mechanisms does not recommend: lines and overlays drawn under, over or through a
// letter (a low line makes "Moonblade" look underlined), enclosing circles and keycaps. The
// accents languages write (U+0301, U+0308, the Arabic vowel marks, the kana voicing marks...)
// are recommended; the marks of a script (Devanagari, Hebrew points...) go with its letters.
bool isUnrecommendedInheritedMark(UChar32 character)
{
    int8_t const type = u_charType(character);
    if (type != U_NON_SPACING_MARK && type != U_ENCLOSING_MARK)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    if (uscript_getScript(character, &status) != USCRIPT_INHERITED || U_FAILURE(status))
        return false;
    USet const* recommended = uspoof_getRecommendedSet(&status);
    return U_FAILURE(status) || !uset_contains(recommended, character);
}

// `text`: valid UTF-8, a name's length.
bool holdsHiddenCharacters(std::string const& text)
{
    int32_t const length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        UChar32 character = 0;
        U8_NEXT(text.data(), at, length, character);
        if (character < 0 || isHiddenInNames(character) || isBlankSymbol(character) ||
            isUnrecommendedInheritedMark(character))
            return true;
    }
    return false;
}

// A space that begins or ends the name or follows another one: " Moonblade" and "Moon  blade"
// look like "Moonblade" and "Moon blade".
bool holdsStraySpaces(std::string const& text)
{
    return text.front() == ' ' || text.back() == ' ' || text.find("  ") != std::string::npos;
}

// A combining mark first has no letter of the name to go on: it is drawn alone, or over whatever
// the name is shown after.
bool beginsWithMark(std::string const& text)
{
    int32_t at = 0;
    UChar32 character = 0;
    U8_NEXT(text.data(), at, static_cast<int32_t>(text.size()), character);
    return character >= 0 && (U_GET_GC_MASK(character) & U_GC_M_MASK) != 0;
}

// The checker that finds the same nonspacing mark twice on one letter (drawn once, over itself).
USpoofChecker const& repeatedMarkChecker()
{
    static std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)> const checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)> made(uspoof_open(&status), uspoof_close);
        uspoof_setChecks(made.get(), USPOOF_INVISIBLE, &status);
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("cannot open ICU's spoof checker: ") + u_errorName(status));
        return made;
    }();
    return *checker;
}

// `text`: valid UTF-8.
bool holdsRepeatedMarks(std::string const& text)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t const found =
        uspoof_checkUTF8(&repeatedMarkChecker(), text.data(), static_cast<int32_t>(text.size()), nullptr, &status);
    return U_FAILURE(status) || (found & USPOOF_INVISIBLE) != 0;
}

} // namespace

bool isAcceptableName(std::string const& name)
{
    size_t const length = utf8Length(name);
    if (length < kMinNameLength || length > kMaxNameLength || !isPrintableUtf8(name))
        return false;
    if (name.find_first_of(kNeverInNames) != std::string::npos || holdsHiddenCharacters(name))
        return false;
    return !holdsStraySpaces(name) && !beginsWithMark(name) && !holdsRepeatedMarks(name);
}

std::optional<std::string> nameToStore(std::string const& sent)
{
    if (!isPrintableUtf8(sent))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::Normalizer2 const* composing = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("cannot load ICU's NFC data: ") + u_errorName(status));
    std::string composed;
    icu::StringByteSink<std::string> sink(&composed);
    composing->normalizeUTF8(0, icu::StringPiece(sent.data(), static_cast<int32_t>(sent.size())), sink, nullptr,
                             status);
    if (U_FAILURE(status) || !isAcceptableName(composed))
        return std::nullopt;
    return composed;
}

bool someNameMayHold(std::string const& text) { return text.find_first_of(kNeverInNames) == std::string::npos; }

bool isAcceptableEmail(std::string const& email)
{
    if (email.size() < 5 || email.size() > kMaxEmailLength || !isPrintableUtf8(email))
        return false;
    if (email.find_first_of(" <>&\"'") != std::string::npos)
        return false;
    size_t const at = email.find('@');
    if (at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos)
        return false;
    size_t const dot = email.find('.', at + 2);
    return dot != std::string::npos && dot + 1 < email.size();
}

bool isAcceptablePassword(std::string const& password)
{
    return password.size() >= kMinPasswordLength && password.size() <= kMaxPasswordLength;
}

std::optional<int64_t> parseDecimal(std::string const& text, int64_t most, size_t longest)
{
    if (text.empty() || text.size() > longest)
        return std::nullopt;
    int64_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > most)
        return std::nullopt;
    return value;
}

std::optional<int64_t> accountRevisionOf(std::string const& text)
{
    // A first digit from 1 to 9 leaves out a sign and a leading zero; 18 digits always fit.
    if (text.empty() || text[0] < '1' || text[0] > '9')
        return std::nullopt;
    return parseDecimal(text, std::numeric_limits<int64_t>::max(), 18);
}

bool isUploadId(std::string const& text)
{
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

} // namespace quelm::service
