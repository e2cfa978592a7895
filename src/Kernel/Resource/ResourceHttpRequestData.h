#pragma once
// What a resource request is for, carried by its pending record and read back when it ends:
// the delegates, path and method, the action, the caller's data, the type of the objects the
// reply holds (none: the reply is not read), the object a create or update reads its reply
// into, and the id the request is about.

#include "Common/onOCDelegate.h"
#include "Common/onPointer.h"
#include "Kernel/Resource/IResource.h"
#include "Kernel/Resource/IResourceId.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "Network/HTTP/IHttpRequestUserData.h"

#include <memory>
#include <string>

class ResourceHttpRequestData final : public IHttpRequestUserData
{
public:
    ON_DECLARE_RTTI

    ResourceHttpRequestData(onOCDelegate const& success, onOCDelegate const& failure, std::string path,
                            std::string method, std::string action, onPointer<IHttpRequestUserData> userData,
                            onRTTI const* resourceType, onPointer<IResource> existingResource,
                            std::unique_ptr<IResourceId> targetId);

    onOCDelegate mSuccessDelegate;
    onOCDelegate mFailureDelegate;
    std::string mPath;
    std::string mMethod;
    std::string mAction;
    onPointer<IHttpRequestUserData> mUserData;
    onRTTI const* mResourceType;
    onPointer<IResource> mExistingResource;
    std::unique_ptr<IResourceId> mTargetId;
    // The credentials the request went with: a refusal speaks of these, not of any set since.
    ResourceCredentials::Sent mSentCredentials;
};
