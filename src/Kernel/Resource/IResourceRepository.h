#pragma once
// The web-service client of one resource type (element name, plural, resource path). Every
// request becomes one REST request: a path from the resource path, the id and the action, a
// method, and either a query string or a multipart body. The reply comes back to the same
// repository on the thread that made the request, is read into resource objects of the
// requested type, merged with the memory cache (an object already in memory wins) and
// delivered through the success delegate; anything unusable ends in the failure delegate with
// nothing cached.
//
// Requests about an object must name it by its server id (show also by a URL id): a local or
// invalid id fails at once, so it can never address another object. Action texts and URL ids
// are checked before they become part of a path.

#include "Common/onOCDelegate.h"
#include "Common/onPointer.h"
#include "Kernel/IO/HttpNestedQueryStringWriter.h"
#include "Kernel/Resource/IResource.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"
#include "Kernel/Resource/ResourceCache.h"
#include "Kernel/Resource/ResourceHttpService.h"
#include "Kernel/Resource/onOCResourcePtr.h"
#include "Kernel/Resource/onResourcePtr.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char const* const IndexResourceAction;
extern char const* const ShowResourceAction;
extern char const* const CreateResourceAction;
extern char const* const UpdateResourceAction;
extern char const* const DestroyResourceAction;

namespace ResourceScanner {
// Last character only: "s" -> "es", "y" -> "ies" (dropping the y), anything else -> "s".
std::string pluralize(std::string const& name);
}

class IResourceRepository : public HttpServiceObserver
{
public:
    // Never read more elements of one page than this, whatever its header says.
    static constexpr unsigned int kMaxPageElements = 1000;

    using Writer = onPointer<HttpNestedQueryStringWriter>;
    using UserData = onPointer<IHttpRequestUserData>;

    // Plural and path may be absent: the plural is then made from the element name, the path
    // is the plural.
    IResourceRepository(onRetainedPtr<NSString> elementName, onRetainedPtr<NSString> plural = {},
                        onRetainedPtr<NSString> resourcePath = {});
    virtual ~IResourceRepository();

    void request(onRTTI const* type, std::string const& action, onOCDelegate const& success,
                 onOCDelegate const& failure, Writer writer, IResourceId const* id, UserData userData,
                 onPointer<IResource> resource, std::optional<std::string> const& method,
                 HttpRequest::HeaderFields const& secretHeaders = {});

    void requestResources(onRTTI const* type, onOCDelegate const& success, onOCDelegate const& failure, Writer writer,
                          UserData userData);
    void requestResources(onRTTI const* type, int page, int perPage, onOCDelegate const& success,
                          onOCDelegate const& failure, Writer writer, UserData userData);
    void requestResources(std::string const& action, onRTTI const* type, int page, int perPage,
                          onOCDelegate const& success, onOCDelegate const& failure, Writer writer,
                          IResourceId const* id, UserData userData, std::optional<std::string> const& method);

    void requestResource(IResourceId const& id, onOCDelegate const& success, onOCDelegate const& failure, Writer writer,
                         UserData userData);
    void requestResource(IResourceId const& id, onOCDelegate const& success, onOCDelegate const& failure);
    // `secretHeaders` (a device token) go out only where credentials may go (see HttpRequest).
    void requestResource(std::string const& action, onRTTI const* type, onOCDelegate const& success,
                         onOCDelegate const& failure, Writer writer, IResourceId const* id, UserData userData,
                         std::optional<std::string> const& method, HttpRequest::HeaderFields const& secretHeaders = {});

    void createResource(onPointer<IResource> resource, onOCDelegate const& success, onOCDelegate const& failure,
                        UserData userData);

    // Memory, then disk (blocking), then the server. The handle is updated in place; a hit
    // is delivered before this returns when the delegate was made on this thread.
    template <typename T>
    void getResourceFromAnywhere(onResourcePtr<T>& resource, onOCDelegate const& success, onOCDelegate const& failure)
    {
        ResourceId<T> id = ResourceId<T>::from(resource.getCurrentId());
        if (!resource.getOrLoadFromInMemoryCache()) {
            if (ResourceCache* cache = ResourceCache::Instance())
                resource = cache->blockingGet<T>(id);
        }
        if (T* object = resource.getOrLoadFromInMemoryCache()) {
            onResourcePtr<IResource> untyped;
            untyped.reset(object);
            success.invoke(onOCResourcePtr::resourcePtrWith(&untyped).get());
            return;
        }
        requestResource(id, success, failure);
    }

    // HttpServiceObserver.
    void onFinishedDownloading(HttpServiceRequestContainer* container) override;
    void onFailedDownloading(HttpServiceRequestContainer* container) override;

    std::string const& getResourcePath() const { return mResourcePath.str(); }
    std::string const& getPlural() const { return mPlural.str(); }
    std::string const& getElementName() const { return mElementName.str(); }
    ResourceHttpService& getHttpService() { return mHttpService; }

    // Reply reading, also used by tests and fuzzing on bare bodies. The result is the page or
    // the boxed handle; false when the reply is unusable (nothing is cached then).
    bool unpackAndResolveResponse(onRetainedPtr<NSString> const& contentType,
                                  onRetainedPtr<NSString> const& contentDisposition, std::vector<uint8_t> const& body,
                                  ResourceHttpRequestData const* data, ns::Ref<ns::Object>& result);
    static onPointer<ISerializer> createReaderFromContentType(onRetainedPtr<NSString> const& contentType,
                                                              std::vector<uint8_t> const& body);

    // Path text from data: letters, digits, "-", "_", "." and "~" in "/"-separated segments,
    // no empty or ".." segment; a URL id may also carry a query of such texts with "=" and "&"
    // and percent escapes.
    static bool isSafeActionText(std::string const& text);
    static bool isSafeUrlIdText(std::string const& text);

protected:
    // Hooks when a request ends; empty here.
    virtual void onFinished(ResourceHttpRequestData* data, std::vector<uint8_t> const* body) {}
    virtual void onFailed(ResourceHttpRequestData* data, std::vector<uint8_t> const* body) {}

private:
    // Reads one object of `type` from the reader (its scope opened for XML); null when the
    // reply holds none or it has no id.
    onPointer<IResource> deserializeSingleResource(ISerializer* reader, onRTTI const* type, bool* elementMissing);
    // Merges a read object with the memory cache: the cached object when one has its id, else
    // the object itself, cached in memory and on disk.
    onResourcePtr<IResource> resolveSingleResource(onPointer<IResource> const& fresh, IResourceId const* requestedId);
    bool unpackSingleResourceIntoExisting(onRetainedPtr<NSString> const& contentType, std::vector<uint8_t> const& body,
                                          onPointer<IResource> const& existing, onResourcePtr<IResource>& out);
    bool unpackResourceSeries(onRetainedPtr<NSString> const& contentType, std::vector<uint8_t> const& body,
                              PaginatedResourceResponse* page, onRTTI const* type);
    void failAtOnce(onRTTI const* type, std::string const& action, onOCDelegate const& success,
                    onOCDelegate const& failure, UserData userData, std::string const& why);
    void runFailurePath(ResourceHttpRequestData* data, std::vector<uint8_t> const* body);

    ResourceHttpService mHttpService;
    onRetainedPtr<NSString> mResourcePath;
    onRetainedPtr<NSString> mPlural;
    onRetainedPtr<NSString> mElementName;
};

// Opens the object's scope when the reader is an XML reader (a keyed-binary object has no scope
// of its own); null otherwise.
std::unique_ptr<ISerializer::Scope> onBeginDeserializingResource(ISerializer* reader, std::string const& name);
