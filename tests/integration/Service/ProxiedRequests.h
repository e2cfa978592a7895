#pragma once
// Requests as a balancer that sends the PROXY protocol forwards them: a header naming the client,
// then the request's bytes, on a loopback connection of the balancer's.

#include "ServiceHarness.h"

#include <string>
#include <utility>
#include <vector>

namespace quelm::test {

// Version 1, as a balancer sends it for a client of `client`'s family.
std::string textHeader(std::string const& client);

// A request's bytes: GET, or POST of an url-encoded `form` when one is given.
std::string requestText(std::string const& target, std::vector<std::pair<std::string, std::string>> const& headers = {},
                        std::string const& form = "");

// One request on a new connection from `from`, its bytes after `header`.
HttpReply fetchAfter(int port, std::string const& from, std::string const& header, std::string const& request);

} // namespace quelm::test
