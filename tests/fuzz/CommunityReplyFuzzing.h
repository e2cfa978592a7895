#pragma once
// Shared by the community reply fuzz targets: the bytes are read as a reply of the record's
// repository in both forms (XML and keyed binary), as one object, as a page, and (comments) into
// a comment being posted, as the repositories read real replies.
#include "Kernel/Resource/IResourceRepository.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace communityfuzz {

// Reads the bytes with the repository; `existing` is the object a create reply is read into
// (none for the other forms).
inline void readReplies(IResourceRepository& repository, onRTTI const* type, uint8_t const* data, size_t size,
                        onPointer<IResource> (*makeExisting)() = nullptr)
{
    std::vector<uint8_t> body(data, data + size);
    onRetainedPtr<NSString> const page("paginated");
    for (char const* contentType : {"application/xml", "application/BinarySdbmKeyedWriter"}) {
        for (int form = 0; form < 3; ++form) {
            onPointer<IResource> existing;
            char const* action = ShowResourceAction;
            if (form == 2) {
                if (!makeExisting)
                    continue;
                existing = makeExisting();
                action = CreateResourceAction;
            }
            ResourceHttpRequestData request(onOCDelegate(), onOCDelegate(), "x.xml", "GET", action, {}, type, existing,
                                            nullptr);
            ns::Ref<ns::Object> result;
            bool ok = repository.unpackAndResolveResponse(onRetainedPtr<NSString>(contentType),
                                                          form == 1 ? page : onRetainedPtr<NSString>(), body, &request,
                                                          result);
            // A success always hands over something, and a page never claims more than it holds.
            if (ok && !result)
                __builtin_trap();
            if (auto* pageResult = dynamic_cast<PaginatedResourceResponse*>(result.get()))
                if (pageResult->numElements() != pageResult->getResources()->size())
                    __builtin_trap();
        }
    }
}

} // namespace communityfuzz
