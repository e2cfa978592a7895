// Reads arbitrary bytes as the web service reads an uploaded account document: its decoded texts
// looked at for controls, then either a refusal or a character whose every number lies in its
// field's range.
#include "Service/Core/DocumentText.h"
#include "Service/Core/RouteContext.h"
#include "Service/Core/UploadedCharacter.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace quelm::service;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string const document(reinterpret_cast<char const*>(data), size);
    (void)decodedTextHoldsControls(document);
    UploadedCharacter character;
    try {
        character = readUploadedCharacter(document);
    } catch (RequestRefused const& refused) {
        if (refused.reply.status != 400)
            __builtin_trap();
        return 0;
    }
    if (character.classification < -1 || character.classification > 1 ||
        character.numChallengesCompleted > unsigned(INT_MAX) || character.longestChain > unsigned(INT_MAX) ||
        character.largestCombo > unsigned(INT_MAX) || character.tutorialIndex > unsigned(INT_MAX) ||
        character.viewedHints.size() > 256 || character.unlockableLevels.size() > 64)
        __builtin_trap();
    for (int hint : character.viewedHints)
        if (hint < 0)
            __builtin_trap();
    for (int level : character.unlockableLevels)
        if (level < 0 || level > 1000)
            __builtin_trap();
    return 0;
}
