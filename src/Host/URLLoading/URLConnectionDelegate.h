#pragma once
// What a URL connection tells its delegate. Every call arrives on the run loop of the thread
// that started the connection, in the order the events happened; after a cancel(), a finish
// or a failure, nothing more arrives.
//
// The connection does not own its delegate. A delegate that is destroyed while a connection
// still runs is detached from it (the connection goes on silently), so forgetting a
// connection without cancelling it is safe.

#include "Host/Foundation/Object.h"
#include "Host/URLLoading/HTTPURLResponse.h"
#include "Host/URLLoading/URLAuthenticationChallenge.h"
#include "Host/URLLoading/URLError.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace ns {

class URLConnection;

class URLConnectionDelegate
{
public:
    URLConnectionDelegate();
    virtual ~URLConnectionDelegate();
    URLConnectionDelegate(const URLConnectionDelegate&) = delete;
    URLConnectionDelegate& operator=(const URLConnectionDelegate&) = delete;

    // Each response, redirects and error statuses included (nothing is followed or retried
    // here, except one answered authentication challenge). Data that follows belongs to it.
    virtual void didReceiveResponse(URLConnection& connection, const Ref<HTTPURLResponse>& response);
    virtual void didReceiveData(URLConnection& connection, std::span<const uint8_t> data);
    virtual void didFinishLoading(URLConnection& connection);
    virtual void didFailWithError(URLConnection& connection, const URLError& error);
    // Answer during the call (see URLAuthenticationChallenge). The default continues without
    // a credential.
    virtual void didReceiveAuthenticationChallenge(URLConnection& connection, URLAuthenticationChallenge& challenge);

    struct Link
    {
        std::atomic<URLConnectionDelegate*> delegate;
    };
    const std::shared_ptr<Link>& link() const { return m_link; }

private:
    std::shared_ptr<Link> m_link;
};

} // namespace ns
