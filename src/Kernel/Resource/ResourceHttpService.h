#pragma once
// The HTTP service of a resource repository: on the configured base address, cookies off,
// every request carrying a ResourceHttpRequestData and the credentials current at its start.

#include "Common/onOCDelegate.h"
#include "Kernel/Resource/ResourceHttpRequestData.h"
#include "Network/HTTP/HttpService.h"

#include <memory>
#include <optional>
#include <string>

class ResourceHttpService : public HttpService
{
public:
    explicit ResourceHttpService(HttpServiceObserver* observer);

    // The configured base address (what the account repository builds its own service on).
    static onRetainedPtr<NSString> getHttpServerUrl();

    // Takes the target id over (the holder is left empty). Secret header fields go as
    // HttpService::startRequest sends them.
    void startRequest(std::string const& path, std::string const& method, HttpRequest::Body const& body,
                      onOCDelegate const& success, onOCDelegate const& failure, std::string const& action,
                      onPointer<IHttpRequestUserData> userData, std::optional<std::string> const& multipartBoundary,
                      onRTTI const* resourceType, onPointer<IResource> existingResource,
                      std::unique_ptr<IResourceId>& targetId, HttpRequest::HeaderFields const& secretHeaders = {});
};
