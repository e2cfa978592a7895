/*
 * Ties one request to its delegate: create() checks the URL and hands the connection to the
 * thread's loader, whose results come back through the deliver methods on the starting thread. A
 * finish or a failure calls end(), after which nothing more is delivered. A cancel sets an atomic
 * flag that the deliveries test, so calls already queued on the loop fall silent too. A 401
 * challenge restarts the load once with a credential, fails it, or passes the held reply on as an
 * ordinary response.
 */
#include "Host/URLLoading/URLConnection.h"

#include "Host/Foundation/Log.h"
#include "Host/URLLoading/URLLoader.h"

#include <utility>

namespace ns {

Ref<URLConnection> URLConnection::create(const URLRequest& request, URLConnectionDelegate* delegate)
{
    auto url = URL::parse(request.url());
    if (!url || !url->isHTTP())
        return nullptr;
    URLLoader* loader = URLLoader::current();
    if (!loader)
        return nullptr; // the thread is ending
    auto connection = Ref<URLConnection>::adopt(new URLConnection(request, std::move(*url), delegate));
    // The loader posts its deliveries to the run loop, so the caller has the connection in hand
    // before the delegate hears of it.
    loader->start(connection, std::nullopt);
    return connection;
}

URLConnection::URLConnection(const URLRequest& request, URL url, URLConnectionDelegate* delegate)
    : m_request(request), m_url(std::move(url)), m_delegateLink(delegate ? delegate->link() : nullptr),
      m_startingLoop(RunLoop::current().state())
{}

URLConnection::~URLConnection() = default;

void URLConnection::cancel()
{
    // The exchange lets one caller through, whichever thread it is on; later calls do nothing.
    if (m_cancelled.exchange(true))
        return;
    // The transfer runs on the starting thread: it is dropped there.
    RunLoop loop(m_startingLoop);
    if (loop.isCurrent()) {
        if (URLLoader* loader = URLLoader::existing())
            loader->cancel(this);
        return;
    }
    // The captured reference keeps the connection alive until the call runs. existing() is used
    // because a thread without a loader has no transfer to drop, and current() would create one.
    loop.post([self = Ref<URLConnection>(this)] {
        if (URLLoader* loader = URLLoader::existing())
            loader->cancel(self.get());
    });
}

void URLConnection::postToStartingThread(RunLoop::Call call) const { RunLoop(m_startingLoop).post(std::move(call)); }

URLConnectionDelegate* URLConnection::liveDelegate() const
{
    // m_ended is not atomic, so this may be called on the starting thread only.
    if (m_ended || m_cancelled.load() || !m_delegateLink)
        return nullptr;
    return m_delegateLink->delegate.load();
}

void URLConnection::end()
{
    m_ended = true;
    m_delegateLink.reset();
}

void URLConnection::deliverResponse(const Ref<HTTPURLResponse>& response)
{
    if (auto* delegate = liveDelegate())
        delegate->didReceiveResponse(*this, response);
}

void URLConnection::deliverData(const std::vector<uint8_t>& data)
{
    if (auto* delegate = liveDelegate())
        delegate->didReceiveData(*this, data);
}

void URLConnection::deliverFinish()
{
    // Fetched before end(), which would make liveDelegate() return null.
    auto* delegate = liveDelegate();
    if (m_ended || m_cancelled.load())
        return;
    auto link = m_delegateLink; // keeps the link while the delegate runs
    end();
    if (delegate)
        delegate->didFinishLoading(*this);
}

void URLConnection::deliverFailure(const URLError& error)
{
    if (m_ended || m_cancelled.load())
        return;
    // Logged even when the delegate is gone, but not after a cancel or an earlier end.
    ns::logInfo("url: %s %s failed: %s", m_request.httpMethod().c_str(), m_url.loggableDescription().c_str(),
                error.description.c_str());
    auto* delegate = liveDelegate();
    auto link = m_delegateLink;
    end();
    if (delegate)
        delegate->didFailWithError(*this, error);
}

void URLConnection::deliverChallenge(const Ref<HTTPURLResponse>& response, std::vector<uint8_t> body,
                                     const std::string& realm)
{
    if (m_ended || m_cancelled.load())
        return;
    auto challenge = make<URLAuthenticationChallenge>(m_challengeCount, m_url.host(), m_url.port(), realm, response);
    // With no delegate left to answer, the challenge counts as cancelled and the load ends as a
    // failure.
    if (auto* delegate = liveDelegate())
        delegate->didReceiveAuthenticationChallenge(*this, *challenge);
    else
        challenge->cancel();
    if (m_ended || m_cancelled.load())
        return; // the delegate cancelled the connection itself

    switch (challenge->answer()) {
    case URLAuthenticationChallenge::Answer::UseCredential:
        // The first 401 finds the count at 0, raises it to 1 and retries. A second 401 finds 1, so
        // a credential given then falls through to the failure below.
        if (m_challengeCount == 0) {
            ++m_challengeCount;
            // Delivered on the starting thread, whose loader runs the retry.
            if (URLLoader* loader = URLLoader::current()) {
                loader->start(Ref<URLConnection>(this), challenge->credential());
                return;
            }
            deliverFailure({URLError::Unknown, "cannot start the transfer", false});
            return;
        }
        // A refused credential is never sent again on this connection.
        [[fallthrough]];
    case URLAuthenticationChallenge::Answer::Cancel:
        deliverFailure({URLError::UserCancelledAuthentication, "authentication refused"});
        return;
    case URLAuthenticationChallenge::Answer::None:
    case URLAuthenticationChallenge::Answer::ContinueWithoutCredential:
        // The loader held this reply back, so it is replayed in the usual order. Each step tests
        // the connection again: a delegate that cancels on the response gets neither data nor
        // finish.
        deliverResponse(response);
        if (!body.empty())
            deliverData(body);
        deliverFinish();
        return;
    }
}

} // namespace ns
