#include "Service/Storage/NameKey.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <memory>
#include <stdexcept>

namespace quelm::service {

namespace {

void throwOnFailure(UErrorCode status, char const* what)
{
    if (U_FAILURE(status))
        throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

// ICU's checkers may be read from many threads at once once they are set up.
USpoofChecker const& skeletonMaker()
{
    static std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)> const checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)> made(uspoof_open(&status), uspoof_close);
        throwOnFailure(status, "cannot open ICU's spoof checker");
        return made;
    }();
    return *checker;
}

} // namespace

std::string nameKey(std::string_view name)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Normalizer2 const* folding = icu::Normalizer2::getNFKCCasefoldInstance(status);
    throwOnFailure(status, "cannot load ICU's NFKC case folding");
    icu::UnicodeString const folded =
        folding->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))),
                           status);
    icu::UnicodeString skeleton;
    uspoof_getSkeletonUnicodeString(&skeletonMaker(), 0, folded, skeleton, &status);
    throwOnFailure(status, "cannot make a name's skeleton");
    std::string key;
    skeleton.toUTF8String(key);
    return key;
}

} // namespace quelm::service
