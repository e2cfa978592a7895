// Reads arbitrary bytes as a reply holding WallComment records (XML and keyed binary; one, a page, and into a comment
// being posted).
#include "CommunityReplyFuzzing.h"
#include "Game/WallComment/WallCommentRepository.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WallCommentRepository::Instance())
        WallCommentRepository::Initialize();
    communityfuzz::readReplies(*WallCommentRepository::Instance(), &WallComment::s_RTTI, data, size, [] {
        return onPointer<IResource>(new WallComment(onRetainedPtr<NSString>("mine"), {}, {}, {}, {}));
    });
    return 0;
}
