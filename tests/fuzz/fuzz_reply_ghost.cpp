// Reads arbitrary bytes as a reply holding ArenaGhost records (XML and keyed binary; one, a page).
#include "CommunityReplyFuzzing.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ArenaGhostRepository::Instance())
        ArenaGhostRepository::Initialize();
    communityfuzz::readReplies(*ArenaGhostRepository::Instance(), &ArenaGhost::s_RTTI, data, size);
    return 0;
}
