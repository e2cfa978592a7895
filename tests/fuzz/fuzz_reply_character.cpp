// Reads arbitrary bytes as a reply holding CharacterSummary records (XML and keyed binary; one, a page).
#include "CommunityReplyFuzzing.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!CharacterSummaryRepository::Instance())
        CharacterSummaryRepository::Initialize();
    communityfuzz::readReplies(*CharacterSummaryRepository::Instance(), &CharacterSummary::s_RTTI, data, size);
    return 0;
}
