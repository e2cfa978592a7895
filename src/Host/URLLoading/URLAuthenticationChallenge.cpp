/*
 * Records the delegate's answer, which URLConnection::deliverChallenge reads once the delegate has
 * returned. The last call wins.
 */
#include "Host/URLLoading/URLAuthenticationChallenge.h"

#include <utility>

namespace ns {

URLAuthenticationChallenge::URLAuthenticationChallenge(int previousFailureCount, std::string host, uint16_t port,
                                                       std::string realm, Ref<HTTPURLResponse> failureResponse)
    : m_previousFailureCount(previousFailureCount), m_host(std::move(host)), m_port(port), m_realm(std::move(realm)),
      m_failureResponse(std::move(failureResponse))
{}

void URLAuthenticationChallenge::useCredential(URLCredential credential)
{
    m_answer = Answer::UseCredential;
    m_credential = std::move(credential);
}

void URLAuthenticationChallenge::continueWithoutCredential()
{
    m_answer = Answer::ContinueWithoutCredential;
    // Drops a credential given by an earlier useCredential() on this challenge, so that
    // credential() holds one only while the answer is UseCredential.
    m_credential = {};
}

void URLAuthenticationChallenge::cancel()
{
    m_answer = Answer::Cancel;
    m_credential = {};
}

} // namespace ns
