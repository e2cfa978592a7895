/*
 * Turns an uploaded account document into the character numbers kept from it. A first parse only
 * confirms that the root is an account; a second reader then walks the nested scopes and pulls out
 * the fields. Numbers and numeric flags go through one range check, which refuses the whole upload
 * at the first bad value. Lists are cut to a fixed length instead of being refused.
 */
#include "Service/Core/UploadedCharacter.h"

#include "Kernel/Xml/XmlDocument.h"
#include "Kernel/Xml/XmlReader.h"
#include "Service/Core/RouteContext.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <span>

namespace quelm::service {

namespace {

// The stored columns and the game's counters are 32-bit: nothing past that is a real count.
constexpr int64_t kMostCount = INT_MAX;
constexpr size_t kMostViewedHints = 256;
constexpr int kMostUnlockableLevels = 64;
constexpr unsigned int kMostUnlockableLevel = 1000;

onRetainedPtr<NSString> plainText(std::string const& text) { return onRetainedPtr<NSString>(text); }

// A decimal integer (blanks around it allowed) within [least, most]; refused with the field's
// name otherwise. An absent or empty field keeps `fallback`.
int64_t checkedNumber(std::string const& field, std::string const& text, int64_t least, int64_t most, int64_t fallback)
{
    // Text that is empty or only blanks counts as absent, so it gives `fallback` without a range
    // check.
    size_t const first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return fallback;
    size_t const last = text.find_last_not_of(" \t\r\n");
    char const* begin = text.data() + first;
    char const* const end = text.data() + last + 1;
    // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over here.
    if (*begin == '+')
        ++begin;
    int64_t value = 0;
    auto const [stop, error] = std::from_chars(begin, end, value);
    // Parsing must end exactly at the last non-blank: "12x" stops early and is refused, as is a
    // number too large for 64 bits.
    if (error != std::errc() || stop != end || value < least || value > most)
        refuse(400, "bad " + field);
    return value;
}

int64_t readNumber(XmlReader& reader, char const* field, int64_t least, int64_t most, int64_t fallback = 0)
{
    std::string text;
    reader.io(field, text);
    return checkedNumber(field, text, least, most, fallback);
}

// The game writes flags as "true" and "false"; "1" and "0" are taken too.
bool readFlag(XmlReader& reader, char const* field)
{
    std::string text;
    reader.io(field, text);
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    // An empty flag becomes 0 and so false; "2" or "yes" is refused with the field's name.
    return checkedNumber(field, text, 0, 1, 0) == 1;
}

} // namespace

UploadedCharacter readUploadedCharacter(std::string const& document)
{
    std::span<uint8_t const> const bytes(reinterpret_cast<uint8_t const*>(document.data()), document.size());
    {
        // The probe lives in its own block and is gone before the real reader starts from the
        // beginning of the same bytes.
        XmlDocument probe(bytes);
        if (!probe.hasDocumentElement())
            refuse(400, "the account is not XML");
        probe.pushNextScope("account");
        if (probe.getCurrentScopeShortName() != "account")
            refuse(400, "the document is no account");
    }
    XmlReader reader(bytes, &plainText);
    UploadedCharacter out;
    ISerializer::Scope account(&reader, "account");
    // An absent classification stays -1, the same value the struct starts with; only -1, 0 and 1
    // pass.
    out.classification = static_cast<int>(readNumber(reader, "character_classification_id", -1, 1, -1));
    ISerializer::Scope character(&reader, "character");
    ISerializer::Scope specification(&reader, "specification");
    out.numChallengesCompleted = static_cast<unsigned int>(readNumber(reader, "num_challenges_completed", 0, kMostCount));
    out.tutorialIndex = static_cast<unsigned int>(readNumber(reader, "tutorial_index", 0, kMostCount));
    out.allHintsCompleted = readFlag(reader, "all_hints_completed");
    {
        ISerializer::Scope hints(&reader, "viewed_hints", true);
        unsigned int count = 0;
        reader.serializeNumElementsInScopeSeries(count);
        // The count comes from the document, so it is capped before the loop: with 300 hints the
        // first 256 are read and the rest ignored.
        count = std::min<unsigned int>(count, kMostViewedHints);
        for (unsigned int i = 0; i < count; ++i)
            out.viewedHints.push_back(static_cast<int>(readNumber(reader, "hintIndex", 0, kMostCount)));
    }
    out.longestChain = static_cast<unsigned int>(readNumber(reader, "longest_chain", 0, kMostCount));
    out.largestCombo = static_cast<unsigned int>(readNumber(reader, "largest_combo", 0, kMostCount));
    // Levels past the first 64 masteries, and past level 1000, are not kept (no game has them).
    int const levels = static_cast<int>(readNumber(reader, "num_unlockable_levels", 0, kMostCount));
    // A claimed count of 100 reads unlockable_level_0 to unlockable_level_63.
    for (int i = 0; i < std::min(levels, kMostUnlockableLevels); ++i) {
        std::string const key = "unlockable_level_" + std::to_string(i);
        auto const level = static_cast<unsigned int>(readNumber(reader, key.c_str(), 0, kMostCount));
        // A level of 5000 is stored as 1000, while one below 0 or above kMostCount was already
        // refused by readNumber().
        out.unlockableLevels.push_back(static_cast<int>(std::min(level, kMostUnlockableLevel)));
    }
    return out;
}

} // namespace quelm::service
