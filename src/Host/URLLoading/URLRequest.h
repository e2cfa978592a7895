#pragma once
// A request to load a URL: method, header fields, body, time-out and cache policy. A value;
// a connection copies it when it starts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ns {

class URLRequest
{
public:
    enum class CachePolicy {
        UseProtocolCachePolicy = 0,
        // Never answer from a locally kept reply. The loader keeps no local cache at all, so
        // both policies behave alike; the value is kept for callers that read it back.
        ReloadIgnoringLocalCacheData = 1,
    };
    static constexpr double kDefaultTimeoutInterval = 10.0;
    // The whole exchange, however busy: a server that trickles bytes never trips the idle
    // time-out. A reply of the full size cap over a slow 100 KB/s link takes about 40 s.
    static constexpr double kDefaultDeadlineInterval = 60.0;
    // Bytes of one reply body (a challenge's body included). The service's replies are lists
    // and records of a few kilobytes to some hundred; 4 MB leaves a wide margin over them while
    // a hostile or broken server can hold no more than that per request.
    static constexpr size_t kMaximumReplyBytes = 4 * 1024 * 1024;

    explicit URLRequest(std::string url, CachePolicy cachePolicy = CachePolicy::ReloadIgnoringLocalCacheData,
                        double timeoutInterval = kDefaultTimeoutInterval);

    const std::string& url() const { return m_url; }
    void setURL(std::string url) { m_url = std::move(url); }

    // "GET" unless set.
    const std::string& httpMethod() const { return m_method; }
    void setHTTPMethod(std::string method) { m_method = std::move(method); }

    // No body unless set; an empty body set is sent as an empty body.
    const std::optional<std::vector<uint8_t>>& httpBody() const { return m_body; }
    void setHTTPBody(std::optional<std::vector<uint8_t>> body) { m_body = std::move(body); }

    CachePolicy cachePolicy() const { return m_cachePolicy; }
    void setCachePolicy(CachePolicy policy) { m_cachePolicy = policy; }

    // Seconds without any traffic (connecting, sending or receiving) after which the load
    // fails with a time-out. Not a limit on the whole exchange.
    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }

    // Seconds from the start after which the load fails with a time-out, traffic or not.
    double deadlineInterval() const { return m_deadlineInterval; }
    void setDeadlineInterval(double seconds) { m_deadlineInterval = seconds; }

    // Header names compare without regard to case. setValue replaces the field; addValue
    // appends to it, joining the values with "," (no space). setAllHTTPHeaderFields sets each
    // given field as setValue does and keeps the others.
    void setValue(const std::string& value, const std::string& field);
    void addValue(const std::string& value, const std::string& field);
    void setAllHTTPHeaderFields(std::vector<std::pair<std::string, std::string>> fields);
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
    const std::vector<std::pair<std::string, std::string>>& allHTTPHeaderFields() const { return m_headers; }

private:
    std::string m_url;
    std::string m_method = "GET";
    std::optional<std::vector<uint8_t>> m_body;
    CachePolicy m_cachePolicy;
    double m_timeoutInterval;
    double m_deadlineInterval = kDefaultDeadlineInterval;
    std::vector<std::pair<std::string, std::string>> m_headers;
};

// Case-insensitive comparison of ASCII header names.
bool headerNamesEqual(const std::string& a, const std::string& b);

} // namespace ns
