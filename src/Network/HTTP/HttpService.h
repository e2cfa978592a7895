#pragma once
// The HTTP client of one user on one base address: one HttpRequest per call, each kept in a
// pending record with the caller's data until its end has been reported to the one observer.
// The pending list is guarded, since one service may be used from the main and the game thread
// (each request still ends on the thread that started it). Requests still pending when the
// service goes are cut off and never report.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Host/Foundation/Object.h"
#include "Network/HTTP/HttpRequest.h"
#include "Network/HTTP/IHttpRequestUserData.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct HttpServiceRequestContainer
{
    ns::Ref<HttpRequest> mRequest;
    onPointer<IHttpRequestUserData> mUserData;
};

class HttpServiceObserver
{
public:
    // The record is valid during the call only.
    virtual void onFinishedDownloading(HttpServiceRequestContainer* container) = 0;
    virtual void onFailedDownloading(HttpServiceRequestContainer* container) = 0;

protected:
    ~HttpServiceObserver() = default;
};

class HttpService : public HttpRequestObserver
{
public:
    HttpService(onRetainedPtr<NSString> baseUrl, HttpServiceObserver* observer, bool handleCookies);
    virtual ~HttpService();
    HttpService(HttpService const&) = delete;
    HttpService& operator=(HttpService const&) = delete;

    void startRequest(std::string const& path, std::string const& method, HttpRequest::Body const& body,
                      onRetainedPtr<NSString> const& email, onRetainedPtr<NSString> const& password,
                      onPointer<IHttpRequestUserData> userData, std::optional<std::string> const& multipartBoundary,
                      HttpRequest::HeaderFields const& secretHeaders = {});

    void onFinishedDownloading(HttpRequest* request) override;
    void onFailedDownloading(HttpRequest* request) override;

    onRetainedPtr<NSString> const& getBaseUrl() const { return mBaseUrl; }
    size_t getPendingCount() const;

private:
    void finish(HttpRequest* request, bool succeeded);

    onRetainedPtr<NSString> mBaseUrl;
    HttpServiceObserver* mObserver;
    bool mHandleCookies;
    std::vector<HttpServiceRequestContainer> mRequests;
    mutable std::mutex mRequestsLock;
};
