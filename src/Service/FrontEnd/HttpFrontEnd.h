#pragma once
// The service on HTTP (loopback only) or HTTPS: turns each request into a ServiceRequest for the
// WebService and its reply back into HTTP. Event-driven: a few io threads serve every connection
// and a bounded pool of workers runs the service's handlers, so clients that are slow or idle
// cost memory, not threads. Requests past the limits (HttpLimits) are refused unread.

#include "Service/Core/WebService.h"
#include "Service/Http/AddressRanges.h"
#include "Service/Http/HttpLimits.h"
#include "Service/Http/ListenAddress.h"

#include <memory>
#include <optional>
#include <string>

namespace quelm::service {

class HttpFrontEnd
{
public:
    enum class StartResult { Listening, BadCertificate, CannotBind };

    explicit HttpFrontEnd(WebService& service, HttpLimits const& limits = {});
    ~HttpFrontEnd();

    // Connections from these addresses come from load balancers: each must start with a PROXY
    // header (version 1 or 2), whose client address then stands for the connection's in every
    // per-address limit; one without a valid header is closed. Other peers' headers are not
    // read as such. Set before bind().
    void takeProxyHeadersFrom(AddressRanges balancers);
    // Plain HTTP when both paths are empty. The port is chosen when the address names 0.
    StartResult bind(ListenAddress const& address, std::string const& certificate, std::string const& key);
    int port() const { return mPort; }
    // Serves until stop() (on the calling thread and the other io threads); returns soon after
    // stop() from another thread, or at once when stop() came first.
    void serve();
    void stop();

private:
    struct Engine;
    std::unique_ptr<Engine> mEngine;
    int mPort = 0;
};

} // namespace quelm::service
