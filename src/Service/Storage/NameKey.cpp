/*
 * Turns a name into three look-alike keys with ICU, and describes the recipe and data versions
 * behind them. nameKeysOf() normalises the UTF-8 text, derives a folded, a composed and a capitals
 * form, and passes each through the one shared spoof checker. An ICU failure on the way is thrown
 * as std::runtime_error, so no partial set of keys is returned.
 */
#include "Service/Storage/NameKey.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/uversion.h>

#include <memory>
#include <stdexcept>

namespace quelm::service {

namespace {

void throwOnIcuFailure(UErrorCode status, char const* what)
{
    // U_FAILURE is false for ICU's warning codes, so a warning does not stop a name from getting
    // its keys.
    if (U_FAILURE(status))
        throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

// ICU's checkers may be read from many threads at once once they are set up.
USpoofChecker const& skeletonMaker()
{
    // Built on first use, once even when several threads arrive together; if opening throws, the
    // next call tries again.
    static std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)> const checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)> made(uspoof_open(&status), uspoof_close);
        throwOnIcuFailure(status, "cannot open ICU's spoof checker");
        return made;
    }();
    return *checker;
}

icu::Normalizer2 const& caseFolding()
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this instance, so it must not be deleted here.
    icu::Normalizer2 const* folding = icu::Normalizer2::getNFKCCasefoldInstance(status);
    throwOnIcuFailure(status, "cannot load ICU's NFKC case folding");
    return *folding;
}

icu::UnicodeString skeletonOf(icu::UnicodeString const& text)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString skeleton;
    uspoof_getSkeletonUnicodeString(&skeletonMaker(), 0, text, skeleton, &status);
    throwOnIcuFailure(status, "cannot make a name's skeleton");
    return skeleton;
}

icu::UnicodeString caseFolded(icu::UnicodeString const& text)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = caseFolding().normalize(text, status);
    throwOnIcuFailure(status, "cannot fold a name's case");
    return result;
}

std::string utf8Text(icu::UnicodeString const& text)
{
    std::string bytes;
    text.toUTF8String(bytes);
    return bytes;
}

std::string versionText(UVersionInfo const version)
{
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, text);
    return text;
}

} // namespace

std::string nameKeysMadeWith()
{
    UVersionInfo library;
    u_getVersion(library);
    UVersionInfo unicode;
    u_getUnicodeVersion(unicode);
    // "2": the recipe of nameKeysOf(); a new recipe takes a new number.
    return "2 ICU " + versionText(library) + " Unicode " + versionText(unicode);
}

NameKeys nameKeysOf(std::string_view name)
{
    icu::UnicodeString const text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    UErrorCode status = U_ZERO_ERROR;
    icu::Normalizer2 const* compatibility = icu::Normalizer2::getNFKCInstance(status);
    throwOnIcuFailure(status, "cannot load ICU's NFKC data");
    icu::UnicodeString const composed = compatibility->normalize(text, status);
    throwOnIcuFailure(status, "cannot normalise a name");
    icu::UnicodeString capitals = composed;
    // The root locale keeps keys independent of the machine's language: under Turkish rules "i"
    // would become a dotted capital.
    capitals.toUpper(icu::Locale::getRoot());
    // The order must match the fields of NameKeys. "Ilona" gives "ilona" as folded but "llona" as
    // shape, so only its shape meets that of "llona".
    return {utf8Text(skeletonOf(caseFolded(text))), utf8Text(skeletonOf(composed)), utf8Text(skeletonOf(capitals))};
}

} // namespace quelm::service
