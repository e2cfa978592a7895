#pragma once
// Shared by the reply fuzz targets: one repository of test comments and the four ways a reply
// is read (single object, into an existing object, a page, and no type at all).
#include "../unit/Web/WebTestSupport.h"

#include "Kernel/Resource/IResourceRepository.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace replyfuzz {

inline IResourceRepository& repository()
{
    static IResourceRepository* shared = new IResourceRepository(onRetainedPtr<NSString>("comment"));
    return *shared;
}

inline void readReply(char const* contentType, uint8_t const* data, size_t size)
{
    std::vector<uint8_t> body(data, data + size);
    onRetainedPtr<NSString> type(contentType);
    onRetainedPtr<NSString> page("paginated");
    ResourceId<webtest::TestComment> requested(1, IResourceId::kRemote);
    for (int form = 0; form < 3; ++form) {
        onPointer<IResource> existing;
        char const* action = ShowResourceAction;
        if (form == 1) {
            existing = new webtest::TestComment(ResourceId<webtest::TestComment>(2, IResourceId::kLocal), "mine");
            action = CreateResourceAction;
        }
        ResourceHttpRequestData request(onOCDelegate(), onOCDelegate(), "comments/1.xml", "GET", action, {},
                                        &webtest::TestComment::s_RTTI, existing, requested.clone());
        ns::Ref<ns::Object> result;
        bool ok = repository().unpackAndResolveResponse(type, form == 2 ? page : onRetainedPtr<NSString>(), body,
                                                        &request, result);
        // A success always hands over something, and a page never claims more than it holds.
        if (ok && !result)
            __builtin_trap();
        if (auto* pageResult = dynamic_cast<PaginatedResourceResponse*>(result.get()))
            if (pageResult->numElements() != pageResult->getResources()->size())
                __builtin_trap();
    }
}

} // namespace replyfuzz
