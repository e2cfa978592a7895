/*
 * Passes requests on to a service on another loopback port and gives its answers back. forward()
 * registers a route on m_gateway whose handler is pass(), which rebuilds the request for httplib
 * and turns the answer into a Reply. failNextAfterForwarding() leaves a status in m_failNext, and
 * pass() takes it out again for one request; m_mutex guards that map because handlers do not run
 * on the test's thread.
 */
#include "support/testservice/ForwardingGateway.h"

#include <httplib.h>

#include <strings.h>

namespace quelm::testing {

namespace {

bool sameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Fields that belong to one connection, not to the request or the reply carried on it.
bool hopByHop(const std::string& name)
{
    // httplib writes these anew for each connection, so copied ones would describe the wrong host,
    // length or framing.
    for (const char* field : {"Host", "Content-Length", "Connection", "Transfer-Encoding", "Keep-Alive"})
        if (sameName(name, field))
            return true;
    return false;
}

// A balancer's own error page.
Reply gatewayError(int status)
{
    Reply reply;
    reply.status = status;
    reply.contentType = "text/html";
    reply.body = "<html><body><h1>" + std::to_string(status) + "</h1>The gateway got no usable answer.</body></html>";
    return reply;
}

} // namespace

ForwardingGateway::ForwardingGateway(int servicePort) : m_servicePort(servicePort) { m_gateway.start(); }

void ForwardingGateway::forward(const std::string& method, const std::string& path)
{
    m_gateway.route(method, path, [this](const RecordedRequest& request) { return pass(request); });
}

void ForwardingGateway::failNextAfterForwarding(const std::string& method, const std::string& path, int status)
{
    // pass() looks the entry up by RecordedRequest::path, which has no leading slash, so the path
    // must be given without one. A second call for the same route before a request comes replaces
    // the status.
    std::lock_guard lock(m_mutex);
    m_failNext[method + " " + path] = status;
}

Reply ForwardingGateway::pass(const RecordedRequest& request)
{
    int failWith = 0;
    {
        // Taking the entry out under the lock lets one request alone use it, even when two arrive
        // together. The lock ends before the slow network call.
        std::lock_guard lock(m_mutex);
        auto failing = m_failNext.find(request.routedMethod + " " + request.path);
        if (failing != m_failNext.end()) {
            failWith = failing->second;
            m_failNext.erase(failing);
        }
    }
    httplib::Client client("127.0.0.1", m_servicePort);
    client.set_connection_timeout(120, 0);
    client.set_read_timeout(120, 0);
    client.set_write_timeout(120, 0);
    httplib::Request forwarded;
    forwarded.method = request.method;
    forwarded.path = "/" + request.path + (request.query.empty() ? "" : "?" + request.query);
    for (const auto& [name, value] : request.headers)
        if (!hopByHop(name))
            forwarded.headers.emplace(name, value);
    forwarded.body = request.body;
    httplib::Result answer = client.send(forwarded);
    if (!answer)
        return gatewayError(502);
    // Checked only after the service has answered, so its side effects have happened; with no
    // answer the client gets 502 and the armed status is already spent.
    if (failWith != 0)
        return gatewayError(failWith);
    Reply reply;
    reply.status = answer->status;
    reply.body = answer->body;
    for (const auto& [name, value] : answer->headers) {
        if (sameName(name, "Content-Type"))
            reply.contentType = value;
        else if (!hopByHop(name))
            reply.headers.emplace_back(name, value);
    }
    return reply;
}

} // namespace quelm::testing
