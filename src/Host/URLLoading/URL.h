#pragma once
// A parsed absolute URL (the parts the host layer and the game need: the scheme, the host and
// the port to talk to, the path and the query). Parsing is strict; anything that is not an
// absolute URL with a host yields no URL.

#include <cstdint>
#include <optional>
#include <string>

namespace ns {

class URL
{
public:
    static std::optional<URL> parse(const std::string& text);

    const std::string& absoluteString() const { return m_text; }
    // Lower-case scheme, e.g. "https".
    const std::string& scheme() const { return m_scheme; }
    const std::string& host() const { return m_host; }
    // The explicit port, else the scheme's default (80 for http, 443 for https, 0 unknown).
    uint16_t port() const { return m_port; }
    // The path without the query; "/" when the URL has none.
    const std::string& path() const { return m_path; }
    // The query without its "?"; empty when there is none.
    const std::string& query() const { return m_query; }
    bool isHTTP() const { return m_scheme == "http" || m_scheme == "https"; }

    // "host:port" and the path, never the query: what may appear in a log line.
    std::string loggableDescription() const;

private:
    std::string m_text;
    std::string m_scheme;
    std::string m_host;
    uint16_t m_port = 0;
    std::string m_path;
    std::string m_query;
};

} // namespace ns
