#include "Kernel/Resource/PaginatedResourceResponse.h"

#include "Kernel/IO/ISerializer.h"

#include <algorithm>

ns::Ref<PaginatedResourceResponse> PaginatedResourceResponse::paginatedResponse()
{
    return ns::make<PaginatedResourceResponse>();
}

void PaginatedResourceResponse::serializeHeader(ISerializer* serializer)
{
    serializer->io("num_elements", mNumElements);
    serializer->io("page", mCurrentPage);
    serializer->io("total_pages", mNumPages);
    // The count comes from the reply: never allocate on its word alone.
    mResources.reserve(std::min(mNumElements, kMaxReservedResources));
}
