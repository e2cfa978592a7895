/*
 * Sends one request at a time and turns the connection's callbacks into a single report to the
 * observer. A start builds the request, drops what the previous one left and opens a connection
 * with this object as delegate; the response, the body pieces and the end then arrive through the
 * callbacks. The in-progress flag is cleared before the observer is told, so the observer may
 * start the next request from inside its callback. Callbacks that report hold a reference to the
 * request, since the observer may let go of it meanwhile.
 */
#include "Network/HTTP/HttpRequest.h"

#include "Config/Config.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/URLLoading/URL.h"

std::atomic<bool> HttpRequest::sNetworkActivityIndicatorVisible{false};

namespace {

// Compares text only, without resolving names: "localhost" is not accepted. An IPv6 host matches
// with or without its brackets.
bool isLoopbackHost(std::string const& host) { return host == "127.0.0.1" || host == "::1" || host == "[::1]"; }

} // namespace

ns::Ref<HttpRequest> HttpRequest::httpRequestWithBase(std::string const& baseUrl, HttpRequestObserver* observer,
                                                      bool cookies)
{
    return ns::make<HttpRequest>(baseUrl, observer, cookies);
}

HttpRequest::HttpRequest(std::string baseUrl, HttpRequestObserver* observer, bool cookies)
    : mBaseUrl(std::move(baseUrl)), mObserver(observer), mHandleCookies(cookies)
{}

HttpRequest::~HttpRequest() { _releaseConnectionResources(); }

void HttpRequest::startRequestWithPath(std::string const& path, std::string const& method, Body const& body,
                                       onRetainedPtr<NSString> const& email, onRetainedPtr<NSString> const& password,
                                       std::optional<std::string> const& multiPartBoundary,
                                       HeaderFields const& secretHeaders)
{
    mIsRequestInProgress = true;
    mMayHaveReachedService = false;
    // No service configured: nothing is sent anywhere (and no network library is loaded); the
    // request fails, later on this thread's run loop as a reply would come, as one to a service
    // out of reach does.
    if (mBaseUrl.empty()) {
        _releaseConnectionResources();
        // The posted task holds this reference, which keeps the request alive until the run loop
        // gets to it.
        ns::Ref<HttpRequest> self(this);
        ns::RunLoop::current().post([self] {
            if (!self->mIsRequestInProgress)
                return;
            self->mIsRequestInProgress = false;
            if (self->mObserver.load())
                self->reportFailure();
        });
        return;
    }

    std::string tunnelledPath = path;
    std::string wireMethod = method;
    // A PUT to "/items/7" goes out as a POST to "/items/7?_method=put". The "?" is added
    // unconditionally, so such a path must not already have a query.
    if (method == "PUT") {
        tunnelledPath += "?_method=put";
        wireMethod = "POST";
    } else if (method == "DELETE") {
        tunnelledPath += "?_method=delete";
        wireMethod = "POST";
    }

    ns::URLRequest request(ns::format("%s%s", mBaseUrl.c_str(), tunnelledPath.c_str()),
                           ns::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData, kTimeoutInterval);
    request.setHTTPMethod(wireMethod);
    request.setHTTPBody(body);
    Config* config = Config::Instance();
    request.setValue(config ? config->getGameVersion().str() : std::string(), "GAME-VERSION");
    if (multiPartBoundary) {
        request.setValue("multipart/form-data", "Content-type");
        request.addValue(ns::format("boundary=%s", multiPartBoundary->c_str()), "Content-type");
    } else if (body) {
        // Flat form bodies (the account requests) are "key=value&..." texts.
        request.setValue("application/x-www-form-urlencoded", "Content-Type");
    }
    if (!secretHeaders.empty() && mayCarrySecrets())
        for (auto const& [field, value] : secretHeaders)
            request.setValue(value, field);
    // Cookies: the loader keeps none, so a request never carries any whatever mHandleCookies says.

    _releaseConnectionResources();
    // statusCode() falls back on this value when there is no response, so an earlier refusal must
    // not linger.
    mRefusedStatus = 0;
    sNetworkActivityIndicatorVisible.store(true);

    mEmail = email;
    mPassword = password;

    ns::Ref<HttpRequest> self(this);
    mURLConnection = ns::URLConnection::create(request, this);
    if (mURLConnection) {
        // Stays true from here unless didFailWithError() learns that nothing was sent.
        mMayHaveReachedService = true;
        mReceivedData.clear();
        return;
    }
    if (mObserver.load()) {
        mIsRequestInProgress = false;
        reportFailure();
    }
}

onRetainedPtr<NSString> HttpRequest::contentType() const
{
    if (!mHttpResponse)
        return {};
    auto value = mHttpResponse->valueForHTTPHeaderField("Content-Type");
    return value ? onRetainedPtr<NSString>(*value) : onRetainedPtr<NSString>();
}

onRetainedPtr<NSString> HttpRequest::contentDisposition() const { return responseHeaderField("Content-Disposition"); }

onRetainedPtr<NSString> HttpRequest::responseHeaderField(char const* name) const
{
    if (!mHttpResponse)
        return {};
    auto value = mHttpResponse->valueForHTTPHeaderField(name);
    return value ? onRetainedPtr<NSString>(*value) : onRetainedPtr<NSString>();
}

std::string HttpRequest::sanitizeString(std::string const& text)
{
    std::string out = text;
    for (char& c : out)
        if (c == '<' || c == '>' || c == '[' || c == ']' || c == '&')
            c = ' ';
    return out;
}

void HttpRequest::detachAndCancel()
{
    // The observer goes first, so a callback set off by the cancelling finds nobody to tell.
    // Nothing sets it again, so a detached request stays silent even if restarted.
    mObserver.store(nullptr);
    if (mURLConnection)
        mURLConnection->cancel();
}

void HttpRequest::reportFailure()
{
    // Loaded once, so the check and the call use the same pointer even if the observer is detached
    // in between.
    if (HttpRequestObserver* observer = mObserver.load())
        observer->onFailedDownloading(this);
}

void HttpRequest::didReceiveResponse(ns::URLConnection& connection, ns::Ref<ns::HTTPURLResponse> const& response)
{
    ns::Ref<HttpRequest> self(this);
    int status = response ? response->statusCode() : 0;
    // Kept before the observer hears of a failure: it tells a refusal (a status) from no answer.
    mHttpResponse = response;
    // A later response replaces an earlier one, so bytes gathered before it do not belong to its
    // body.
    mReceivedData.clear();
    // A missing response counts as status 0 and fails too. Resources are not released here, so
    // statusCode() still gives the refusal after the observer returns.
    if (status < 200 || status > 299) {
        mIsRequestInProgress = false;
        connection.cancel();
        reportFailure();
    }
}

void HttpRequest::didReceiveData(ns::URLConnection&, std::span<uint8_t const> data)
{
    mReceivedData.insert(mReceivedData.end(), data.begin(), data.end());
}

// The observer must take the body and status during its callback: afterwards the buffer and
// response are released, and statusCode() no longer gives the reply's status. If the observer has
// started a new request, the release is skipped, as it would tear down the new connection.
void HttpRequest::didFinishLoading(ns::URLConnection&)
{
    ns::Ref<HttpRequest> self(this);
    mIsRequestInProgress = false;
    if (HttpRequestObserver* observer = mObserver.load())
        observer->onFinishedDownloading(this);
    if (!mIsRequestInProgress)
        _releaseConnectionResources();
}

void HttpRequest::didFailWithError(ns::URLConnection&, ns::URLError const& error)
{
    ns::Ref<HttpRequest> self(this);
    mIsRequestInProgress = false;
    // Also for the credentials' retry after a challenge: the first attempt was answered with
    // the challenge, which the service does not act on.
    if (!error.requestSent)
        mMayHaveReachedService = false;
    reportFailure();
    if (!mIsRequestInProgress)
        _releaseConnectionResources();
}

// A base address that does not parse carries no secrets.
bool HttpRequest::mayCarrySecrets() const
{
    std::optional<ns::URL> base = ns::URL::parse(mBaseUrl);
    if (!base)
        return false;
    return base->scheme() == "https" || (base->scheme() == "http" && isLoopbackHost(base->host()));
}

// Host and port must both equal those of the base address, so a challenge from another port on the
// same host gets no credentials. The closing scheme rule repeats mayCarrySecrets(); the two must
// change together.
bool HttpRequest::mayAnswerChallenge(ns::URLAuthenticationChallenge const& challenge) const
{
    if (mEmail.isNil() || mPassword.isNil())
        return false;
    std::optional<ns::URL> base = ns::URL::parse(mBaseUrl);
    if (!base || base->host() != challenge.host() || base->port() != challenge.port())
        return false;
    return base->scheme() == "https" || (base->scheme() == "http" && isLoopbackHost(base->host()));
}

void HttpRequest::didReceiveAuthenticationChallenge(ns::URLConnection& connection,
                                                    ns::URLAuthenticationChallenge& challenge)
{
    ns::Ref<HttpRequest> self(this);
    // The credentials are offered only on the first challenge; repeating them after a refusal
    // would only be refused again.
    if (challenge.previousFailureCount() == 0) {
        if (mayAnswerChallenge(challenge))
            challenge.useCredential(ns::URLCredential{mEmail.str(), mPassword.str()});
        else
            // No credential for this host: the 401 arrives as the response and fails there.
            challenge.continueWithoutCredential();
        return;
    }
    // The service answered the credentials with another challenge: it refused them.
    mIsRequestInProgress = false;
    // The request ends without a response to take a status from, so the refusal is recorded here
    // before the observer asks for it.
    mRefusedStatus = 401;
    challenge.cancel();
    connection.cancel();
    reportFailure();
}

void HttpRequest::_releaseConnectionResources()
{
    sNetworkActivityIndicatorVisible.store(false);
    // The memory goes too, not only the bytes: a reply may have been up to the loader's cap.
    std::vector<uint8_t>().swap(mReceivedData);
    mURLConnection = nullptr;
    mHttpResponse = nullptr;
    mEmail = onRetainedPtr<NSString>();
    mPassword = onRetainedPtr<NSString>();
}
