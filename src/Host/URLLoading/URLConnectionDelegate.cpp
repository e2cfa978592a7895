/*
 * Gives each delegate a shared Link that connections hold in place of a plain pointer. The link
 * outlives the delegate, whose destructor nulls the pointer inside, so a connection still running
 * finds no one to call.
 */
#include "Host/URLLoading/URLConnectionDelegate.h"

namespace ns {

URLConnectionDelegate::URLConnectionDelegate() : m_link(std::make_shared<Link>()) { m_link->delegate.store(this); }

URLConnectionDelegate::~URLConnectionDelegate() { m_link->delegate.store(nullptr); }

// The empty defaults let a delegate override only the events it needs.
void URLConnectionDelegate::didReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>&) {}

void URLConnectionDelegate::didReceiveData(URLConnection&, std::span<const uint8_t>) {}

void URLConnectionDelegate::didFinishLoading(URLConnection&) {}

void URLConnectionDelegate::didFailWithError(URLConnection&, const URLError&) {}

void URLConnectionDelegate::didReceiveAuthenticationChallenge(URLConnection&, URLAuthenticationChallenge& challenge)
{
    challenge.continueWithoutCredential();
}

} // namespace ns
