#pragma once
// An asynchronous HTTP(S) load. It starts at once on creation; its transfer runs on the thread
// that created it while that thread runs its run loop, and its delegate calls arrive on that
// loop. cancel() may be called from any thread.
//
// Rules of this loader, whatever the request says:
// - no local cache of replies; no cookies;
// - redirects are never followed: a 3xx reply is delivered as the response;
// - TLS peer and host verification are always on;
// - credentials are sent only after the server asked (401 with a Basic challenge), only to the
//   request's own URL, and at most once per connection: a second 401 is offered to the delegate
//   with previousFailureCount 1 and any credential given then is not sent;
// - only http and https URLs load;
// - the time-out is the request's timeoutInterval of silence (no byte sent or received), and
//   the whole load ends at its deadlineInterval;
// - a reply body larger than URLRequest::kMaximumReplyBytes fails the load (nothing of it is
//   kept by the loader);
// - interim 1xx replies are not reported, and "Expect: 100-continue" is never sent.

#include "Host/Foundation/Object.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/URLLoading/URL.h"
#include "Host/URLLoading/URLConnectionDelegate.h"
#include "Host/URLLoading/URLRequest.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace ns {

class URLConnection : public Object
{
public:
    // Starts loading `request`. Null when no connection can be made (not an absolute http or
    // https URL); the delegate then hears nothing.
    static Ref<URLConnection> create(const URLRequest& request, URLConnectionDelegate* delegate);
    ~URLConnection() override;

    // Stops the load; no delegate call follows once this returns on the starting thread.
    void cancel();

    const URLRequest& originalRequest() const { return m_request; }
    const URL& url() const { return m_url; }

    // Loader side: each runs on the starting thread's loop and reaches the delegate unless the
    // connection was cancelled or has ended.
    void deliverResponse(const Ref<HTTPURLResponse>& response);
    void deliverData(const std::vector<uint8_t>& data);
    void deliverFinish();
    void deliverFailure(const URLError& error);
    void deliverChallenge(const Ref<HTTPURLResponse>& response, std::vector<uint8_t> body, const std::string& realm);
    bool isCancelled() const { return m_cancelled.load(); }
    // Posts `call` to the starting thread's run loop.
    void postToStartingThread(RunLoop::Call call) const;

private:
    URLConnection(const URLRequest& request, URL url, URLConnectionDelegate* delegate);
    URLConnectionDelegate* liveDelegate() const;
    void end();

    URLRequest m_request;
    URL m_url;
    std::shared_ptr<URLConnectionDelegate::Link> m_delegateLink;
    std::shared_ptr<RunLoop::State> m_startingLoop;
    std::atomic<bool> m_cancelled{false};
    // Touched on the starting thread only.
    bool m_ended = false;
    int m_challengeCount = 0;
};

} // namespace ns
