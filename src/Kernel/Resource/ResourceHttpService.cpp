/*
 * Starts resource requests on top of HttpService. Each start packs the caller's delegates, target
 * and other context into a ResourceHttpRequestData, takes one snapshot of the password and token,
 * and passes both to the base class. The snapshot also stays in the record, so that a later
 * refusal can be matched against what was really sent.
 */
#include "Kernel/Resource/ResourceHttpService.h"

#include "Config/Config.h"
#include "Kernel/Resource/ResourceCredentials.h"

#include <algorithm>

ON_IMPLEMENT_RTTI(ResourceHttpRequestData, IHttpRequestUserData);

ResourceHttpRequestData::ResourceHttpRequestData(onOCDelegate const& success, onOCDelegate const& failure,
                                                 std::string path, std::string method, std::string action,
                                                 onPointer<IHttpRequestUserData> userData, onRTTI const* resourceType,
                                                 onPointer<IResource> existingResource,
                                                 std::unique_ptr<IResourceId> targetId)
    : mSuccessDelegate(success), mFailureDelegate(failure), mPath(std::move(path)), mMethod(std::move(method)),
      mAction(std::move(action)), mUserData(std::move(userData)), mResourceType(resourceType),
      mExistingResource(std::move(existingResource)), mTargetId(std::move(targetId))
{}

ResourceHttpService::ResourceHttpService(HttpServiceObserver* observer)
    : HttpService(getHttpServerUrl(), observer, false)
{}

onRetainedPtr<NSString> ResourceHttpService::getHttpServerUrl()
{
    Config* config = Config::Instance();
    return config ? config->getServiceUrl() : onRetainedPtr<NSString>();
}

void ResourceHttpService::startRequest(std::string const& path, std::string const& method,
                                       HttpRequest::Body const& body, onOCDelegate const& success,
                                       onOCDelegate const& failure, std::string const& action,
                                       onPointer<IHttpRequestUserData> userData,
                                       std::optional<std::string> const& multipartBoundary, onRTTI const* resourceType,
                                       onPointer<IResource> existingResource, std::unique_ptr<IResourceId>& targetId,
                                       HttpRequest::HeaderFields const& secretHeaders)
{
    // The raw pointer is kept because mSentCredentials is filled in below, while `data` holds the
    // object only as its base type. Moving targetId is what empties the caller's holder.
    auto* requestData = new ResourceHttpRequestData(success, failure, path, method, action, std::move(userData),
                                                    resourceType, std::move(existingResource), std::move(targetId));
    onPointer<IHttpRequestUserData> data(requestData);
    // Taken once, so the token header, the password and the record agree even if another thread
    // changes the credentials during this call.
    ResourceCredentials::Sent const sent = ResourceCredentials::sent();
    requestData->mSentCredentials = sent;
    HttpRequest::HeaderFields headers = secretHeaders;
    onRetainedPtr<NSString> const& token = sent.deviceToken;
    // A token header supplied by the caller wins: neither the held token nor the device identifier
    // is then added, so the request never carries two token fields.
    bool const named = std::any_of(headers.begin(), headers.end(), [](auto const& field) {
        return field.first == ResourceCredentials::kDeviceTokenHeader;
    });
    if (token && !token->empty() && !named) {
        headers.emplace_back(ResourceCredentials::kDeviceTokenHeader, *token);
        // The identifier goes only alongside the held token and is left out while it is still
        // empty.
        if (std::string const device = ResourceCredentials::getDeviceIdentifier(); !device.empty())
            headers.emplace_back(ResourceCredentials::kDeviceIdentifierHeader, device);
    }
    HttpService::startRequest(path, method, body, ResourceCredentials::getLocalEmail(), sent.password, data,
                              multipartBoundary, headers);
}
