#pragma once
// Where the service listens ("host:port"), and whether a host names this machine only.

#include <optional>
#include <string>

namespace quelm::service {

struct ListenAddress
{
    std::string host;
    int port = 0;
};

// "127.0.0.1:8443", "[::1]:8443", "localhost:0"; nullopt when malformed.
std::optional<ListenAddress> parseListenAddress(std::string const& text);
bool isLoopbackHost(std::string const& host);

} // namespace quelm::service
