#pragma once
// A gateway on 127.0.0.1 in front of a service on another loopback port, as a load balancer stands
// in front of the web service: each request on a route it forwards is handed to the service and
// the service's answer handed back, unless the gateway was told to answer the next one itself
// with an error once the service has answered (a balancer's 502 or 504 after the backend took the
// request, or a 500 in place of the reply).

#include "support/testservice/TestService.h"

#include <map>
#include <mutex>
#include <string>

namespace quelm::testing {

class ForwardingGateway
{
public:
    explicit ForwardingGateway(int servicePort);

    void forward(const std::string& method, const std::string& path);
    // The next request on that route reaches the service; the client gets `status` from the
    // gateway instead of the service's answer.
    void failNextAfterForwarding(const std::string& method, const std::string& path, int status);

    std::string baseUrl() const { return m_gateway.baseUrl(); }
    // The requests the gateway received.
    std::vector<RecordedRequest> requests() const { return m_gateway.requests(); }

private:
    Reply pass(const RecordedRequest& request);

    int m_servicePort;
    TestService m_gateway;
    std::mutex m_mutex;
    std::map<std::string, int> m_failNext; // "METHOD path" -> status
};

} // namespace quelm::testing
