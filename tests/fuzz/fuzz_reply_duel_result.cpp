// Reads arbitrary bytes as a reply holding ArenaDuelResult records (XML and keyed binary; one, a page).
#include "CommunityReplyFuzzing.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ArenaDuelResultRepository::Instance())
        ArenaDuelResultRepository::Initialize();
    communityfuzz::readReplies(*ArenaDuelResultRepository::Instance(), &ArenaDuelResult::s_RTTI, data, size);
    return 0;
}
