/*
 * Runs a request from start to report. startRequest files a record and starts the request, whose
 * end comes back through the two HttpRequestObserver calls into finish; finish finds the record by
 * request pointer, reports a copy to the observer and then erases the record. The lock covers only
 * the list and is not held while a request is started or cancelled or the observer is called.
 */
#include "Network/HTTP/HttpService.h"

#include <algorithm>

ON_IMPLEMENT_RTTI(IHttpRequestUserData, onSmartObject);

HttpService::HttpService(onRetainedPtr<NSString> baseUrl, HttpServiceObserver* observer, bool handleCookies)
    : mBaseUrl(std::move(baseUrl)), mObserver(observer), mHandleCookies(handleCookies)
{}

HttpService::~HttpService()
{
    std::vector<HttpServiceRequestContainer> pending;
    {
        std::lock_guard<std::mutex> guard(mRequestsLock);
        // The list is emptied under the lock but cancelled after it, since std::mutex is not
        // recursive and a call back into this service would deadlock.
        pending.swap(mRequests);
    }
    for (auto& record : pending)
        record.mRequest->detachAndCancel();
}

void HttpService::startRequest(std::string const& path, std::string const& method, HttpRequest::Body const& body,
                               onRetainedPtr<NSString> const& email, onRetainedPtr<NSString> const& password,
                               onPointer<IHttpRequestUserData> userData,
                               std::optional<std::string> const& multipartBoundary,
                               HttpRequest::HeaderFields const& secretHeaders)
{
    ns::Ref<HttpRequest> request = HttpRequest::httpRequestWithBase(mBaseUrl.str(), this, mHandleCookies);
    {
        // The record exists before the start: a request that cannot start reports at once.
        std::lock_guard<std::mutex> guard(mRequestsLock);
        mRequests.push_back(HttpServiceRequestContainer{request, std::move(userData)});
    }
    request->startRequestWithPath(path, method, body, email, password, multipartBoundary, secretHeaders);
}

void HttpService::onFinishedDownloading(HttpRequest* request) { finish(request, true); }

void HttpService::onFailedDownloading(HttpRequest* request) { finish(request, false); }

void HttpService::finish(HttpRequest* request, bool succeeded)
{
    auto isThisRequest = [request](HttpServiceRequestContainer const& record) {
        return record.mRequest.get() == request;
    };
    HttpServiceRequestContainer record;
    {
        std::lock_guard<std::mutex> guard(mRequestsLock);
        auto it = std::find_if(mRequests.begin(), mRequests.end(), isThisRequest);
        if (it == mRequests.end())
            return;
        // A copy, because requests started by the observer can make the vector move its records.
        // Its reference also keeps the request alive past the erase below.
        record = *it;
    }
    if (mObserver) {
        // Reported without the lock: the observer may start further requests on this service.
        if (succeeded)
            mObserver->onFinishedDownloading(&record);
        else
            mObserver->onFailedDownloading(&record);
    }
    std::lock_guard<std::mutex> guard(mRequestsLock);
    // Searched again, as the earlier iterator may have gone stale during the report. Until this
    // erase the record still counts in getPendingCount.
    auto it = std::find_if(mRequests.begin(), mRequests.end(), isThisRequest);
    if (it != mRequests.end())
        mRequests.erase(it);
}

size_t HttpService::getPendingCount() const
{
    std::lock_guard<std::mutex> guard(mRequestsLock);
    return mRequests.size();
}
