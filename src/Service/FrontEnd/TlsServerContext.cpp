/*
 * Sets the protocol floor and options on a fresh server context, then loads the certificate chain
 * and the key; a failure in any checked step gives null instead of a half-prepared context.
 */
#include "Service/FrontEnd/TlsServerContext.h"

#include <openssl/ssl.h>

namespace quelm::service {

std::unique_ptr<boost::asio::ssl::context> makeTlsServerContext(std::string const& certificate, std::string const& key)
{
    using Context = boost::asio::ssl::context;
    auto context = std::make_unique<Context>(Context::tls_server);
    SSL_CTX* const native = context->native_handle();
    if (SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION) != 1)
        return nullptr;
    context->set_options(Context::default_workarounds | Context::no_compression | Context::single_dh_use);
    SSL_CTX_set_options(native, SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    boost::system::error_code error;
    context->use_certificate_chain_file(certificate, error);
    if (error)
        return nullptr;
    context->use_private_key_file(key, Context::pem, error);
    // A well-formed key can still belong to another certificate, so the pair is compared once both
    // are loaded.
    if (error || SSL_CTX_check_private_key(native) != 1)
        return nullptr;
    return context;
}

} // namespace quelm::service
