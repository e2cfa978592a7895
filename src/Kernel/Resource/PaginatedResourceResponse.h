#pragma once
// One page of a list from the web service: its header ("num_elements", "page", "total_pages")
// and its resources as untyped handles, in reply order.

#include "Host/Foundation/Object.h"
#include "Kernel/Resource/onResourcePtr.h"

#include <cassert>
#include <vector>

class ISerializer;

class PaginatedResourceResponse final : public ns::Object
{
public:
    // Never reserve room for more handles than this ahead of reading them.
    static constexpr unsigned int kMaxReservedResources = 256;

    static ns::Ref<PaginatedResourceResponse> paginatedResponse();

    // Reads or writes the three header numbers, then reserves room for the page's handles.
    void serializeHeader(ISerializer* serializer);
    void addResource(onResourcePtr<IResource> resource) { mResources.push_back(std::move(resource)); }
    std::vector<onResourcePtr<IResource>> const* getResources() const { return &mResources; }

    unsigned int numElements() const { return mNumElements; }
    unsigned int currentPage() const { return mCurrentPage; }
    unsigned int numPages() const { return mNumPages; }
    // Page numbers compared for equality only.
    bool isLastPage() const { return mCurrentPage == mNumPages; }

    // The reader stores the number of elements it actually read.
    void setNumElements(unsigned int count) { mNumElements = count; }

private:
    unsigned int mNumElements = 0;
    unsigned int mCurrentPage = 0;
    unsigned int mNumPages = 0;
    std::vector<onResourcePtr<IResource>> mResources;
};

// Appends the page's handles to `out` as handles of T (each untyped handle resolved first).
template <typename T>
void createTypedSeriesFromPaginatedResponse(PaginatedResourceResponse* paginatedResponse,
                                            std::vector<onResourcePtr<T>>& out)
{
    assert(paginatedResponse);
    if (!paginatedResponse)
        return;
    for (auto const& resource : *paginatedResponse->getResources())
        out.push_back(onResourcePtr<T>(resource));
}
