// Reads arbitrary bytes as a reply holding NewsItem records (XML and keyed binary; one, a page).
#include "CommunityReplyFuzzing.h"
#include "Game/Arena/NewsItem/NewsItemRepository.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!NewsItemRepository::Instance())
        NewsItemRepository::Initialize();
    communityfuzz::readReplies(*NewsItemRepository::Instance(), &NewsItem::s_RTTI, data, size);
    return 0;
}
