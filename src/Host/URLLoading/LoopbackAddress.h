#pragma once
// Whether a plain-http address leads to this machine, decided the way the connection decides
// it: the URL is split by libcurl's own URL parser (the one the transfer uses), and its host is
// read as the resolver reads a numeric host (the short, octal and hex forms of IPv4 included:
// "0127.0.0.1" is 87.0.0.1). Every address it names must be a loopback one (127.0.0.0/8, ::1,
// or IPv4-mapped 127.x). A name, even "localhost", is never accepted: its address is whatever a
// resolver says. Nor is an address carrying a user name or password.

#include <string>

namespace ns {

// False too when libcurl cannot be opened (no request could be made anyway).
bool isHttpUrlToNumericLoopback(const std::string& url);

// The host part, numeric only: true when every address `host` names is a loopback one.
// IPv6 hosts come with or without their brackets.
bool isNumericLoopbackHost(const std::string& host);

} // namespace ns
