#pragma once
// One request to the web service over one URL connection: builds it (method tunnelling, base
// address plus path, no local cache, 10 s time-out, the game version header, the multipart
// content type), collects the latest response's body, answers an authentication challenge
// once and reports the end to its observer: finished for a 2xx reply, failed otherwise.
//
// Credentials go only to the base address's own host, and only over HTTPS (plain HTTP is
// accepted for a numeric loopback address, where tests run the service); redirects are never followed.
// Nothing here logs a URL or a body.

#include "Common/onRetainedPtr.h"
#include "Host/Foundation/Object.h"
#include "Host/URLLoading/URLConnection.h"
#include "Host/URLLoading/URLConnectionDelegate.h"
#include "Network/HTTP/HttpRequestObserver.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class HttpRequest final : public ns::Object, private ns::URLConnectionDelegate
{
public:
    using Body = std::optional<std::vector<uint8_t>>;

    static constexpr double kTimeoutInterval = 10.0;

    static ns::Ref<HttpRequest> httpRequestWithBase(std::string const& baseUrl, HttpRequestObserver* observer,
                                                    bool cookies = false);
    HttpRequest(std::string baseUrl, HttpRequestObserver* observer, bool cookies = false);
    ~HttpRequest() override;

    using HeaderFields = std::vector<std::pair<std::string, std::string>>;

    // "PUT" and "DELETE" go out as "POST" with "?_method=put" / "?_method=delete" appended.
    // Secret header fields (a device token) go only where credentials may go: an https base
    // address, or plain http to a numeric loopback address; elsewhere they are left out.
    void startRequestWithPath(std::string const& path, std::string const& method, Body const& body,
                              onRetainedPtr<NSString> const& email = {}, onRetainedPtr<NSString> const& password = {},
                              std::optional<std::string> const& multiPartBoundary = std::nullopt,
                              HeaderFields const& secretHeaders = {});
    // Whether the base address may carry credentials and secret header fields.
    bool mayCarrySecrets() const;

    // Header fields of the latest response (names matched without regard to case); nil when
    // absent.
    onRetainedPtr<NSString> contentType() const;
    onRetainedPtr<NSString> contentDisposition() const;
    onRetainedPtr<NSString> responseHeaderField(char const* name) const;
    std::vector<uint8_t> const& data() const { return mReceivedData; }
    ns::URLConnection* url() const { return mURLConnection.get(); }
    // The latest response's status; 401 when the service refused the credentials given to its
    // challenge (that refusal ends the request without a response); 0 when nothing answered.
    int statusCode() const { return mHttpResponse ? mHttpResponse->statusCode() : mRefusedStatus; }
    bool isRequestInProgress() const { return mIsRequestInProgress; }
    // Whether the latest request may have reached the service: false only when it ended before
    // any of it was sent (no service configured, no connection made), so the service cannot
    // have acted on it.
    bool mayHaveReachedService() const { return mMayHaveReachedService; }
    bool handlesCookies() const { return mHandleCookies; }

    // Replaces every "<", ">", "[", "]" and "&" by a space.
    static std::string sanitizeString(std::string const& text);

    // Cuts the request off from its observer and stops its connection (its service is going).
    void detachAndCancel();

    // The process-wide network-activity flag: shown at each start, hidden whenever any request
    // releases its connection.
    static bool isNetworkActivityIndicatorVisible() { return sNetworkActivityIndicatorVisible.load(); }

private:
    void didReceiveResponse(ns::URLConnection& connection, ns::Ref<ns::HTTPURLResponse> const& response) override;
    void didReceiveData(ns::URLConnection& connection, std::span<uint8_t const> data) override;
    void didFinishLoading(ns::URLConnection& connection) override;
    void didFailWithError(ns::URLConnection& connection, ns::URLError const& error) override;
    void didReceiveAuthenticationChallenge(ns::URLConnection& connection,
                                           ns::URLAuthenticationChallenge& challenge) override;

    void _releaseConnectionResources();
    void reportFailure();
    bool mayAnswerChallenge(ns::URLAuthenticationChallenge const& challenge) const;

    ns::Ref<ns::HTTPURLResponse> mHttpResponse;
    std::vector<uint8_t> mReceivedData;
    ns::Ref<ns::URLConnection> mURLConnection;
    std::string mBaseUrl;
    onRetainedPtr<NSString> mPassword;
    onRetainedPtr<NSString> mEmail;
    bool mIsRequestInProgress = false;
    int mRefusedStatus = 0;
    bool mMayHaveReachedService = false;
    std::atomic<HttpRequestObserver*> mObserver;
    bool mHandleCookies = false;

    static std::atomic<bool> sNetworkActivityIndicatorVisible;
};
