#pragma once
// A server's demand for credentials (HTTP 401 with a Basic WWW-Authenticate field), handed to
// the connection's delegate. The delegate answers during the call: with a credential, by
// continuing without one (the 401 reply is then delivered as the response), or by cancelling
// (the load fails). A challenge left unanswered when the delegate returns continues without a
// credential.

#include "Host/Foundation/Object.h"
#include "Host/URLLoading/HTTPURLResponse.h"
#include "Host/URLLoading/URLCredential.h"

#include <cstdint>
#include <string>

namespace ns {

class URLAuthenticationChallenge : public Object
{
public:
    enum class Answer { None, UseCredential, ContinueWithoutCredential, Cancel };

    URLAuthenticationChallenge(int previousFailureCount, std::string host, uint16_t port, std::string realm,
                               Ref<HTTPURLResponse> failureResponse);

    // 0 for the first challenge of a load, 1 after a credential was sent and refused.
    int previousFailureCount() const { return m_previousFailureCount; }
    // Where the credential would go: the request's own host and port (never another).
    const std::string& host() const { return m_host; }
    uint16_t port() const { return m_port; }
    const std::string& realm() const { return m_realm; }
    // Always "Basic": the only scheme answered.
    const char* authenticationMethod() const { return "Basic"; }
    const Ref<HTTPURLResponse>& failureResponse() const { return m_failureResponse; }

    void useCredential(URLCredential credential);
    void continueWithoutCredential();
    void cancel();

    Answer answer() const { return m_answer; }
    const URLCredential& credential() const { return m_credential; }

private:
    int m_previousFailureCount;
    std::string m_host;
    uint16_t m_port;
    std::string m_realm;
    Ref<HTTPURLResponse> m_failureResponse;
    Answer m_answer = Answer::None;
    URLCredential m_credential;
};

} // namespace ns
