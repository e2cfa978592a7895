#include "Host/URLLoading/URL.h"

#include <curl/curl.h>

#include <memory>

namespace ns {

namespace {

struct UrlDeleter
{
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

struct CurlString
{
    char* text = nullptr;
    ~CurlString() { curl_free(text); }
};

std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned flags = 0)
{
    CurlString value;
    if (curl_url_get(handle, which, &value.text, flags) != CURLUE_OK || !value.text)
        return std::nullopt;
    return std::string(value.text);
}

} // namespace

std::optional<URL> URL::parse(const std::string& text)
{
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    if (!handle)
        return std::nullopt;
    // No guessing of a missing scheme: "example.org/x" is not an absolute URL.
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    URL url;
    url.m_text = text;
    auto scheme = part(handle.get(), CURLUPART_SCHEME);
    auto host = part(handle.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty())
        return std::nullopt;
    url.m_scheme = *scheme;
    url.m_host = *host;
    // Numeric IPv6 hosts come back in brackets; callers (getaddrinfo) want them bare.
    if (url.m_host.size() > 2 && url.m_host.front() == '[' && url.m_host.back() == ']')
        url.m_host = url.m_host.substr(1, url.m_host.size() - 2);
    if (auto port = part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT)) {
        try {
            unsigned long value = std::stoul(*port);
            if (value > 65535)
                return std::nullopt;
            url.m_port = static_cast<uint16_t>(value);
        } catch (...) {
            return std::nullopt;
        }
    }
    url.m_path = part(handle.get(), CURLUPART_PATH).value_or("/");
    url.m_query = part(handle.get(), CURLUPART_QUERY).value_or("");
    return url;
}

std::string URL::loggableDescription() const { return m_host + ":" + std::to_string(m_port) + m_path; }

} // namespace ns
