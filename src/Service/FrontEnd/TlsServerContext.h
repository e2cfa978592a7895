#pragma once
// The TLS setup of the HTTPS front end: TLS 1.2 and 1.3 only, no compression or renegotiation,
// the certificate chain and key from PEM files.

#include <boost/asio/ssl/context.hpp>

#include <memory>
#include <string>

namespace quelm::service {

// Null when the TLS library refuses the certificate, the key, or the pair of them.
std::unique_ptr<boost::asio::ssl::context> makeTlsServerContext(std::string const& certificate, std::string const& key);

} // namespace quelm::service
