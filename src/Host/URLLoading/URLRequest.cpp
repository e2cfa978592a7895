/*
 * Keeps a request's header fields in a list in the order they were first added, searched from the
 * front by case-insensitive name. A field is appended only when no stored name matches, so a name
 * never occurs twice and lookup can stop at the first match.
 */
#include "Host/URLLoading/URLRequest.h"

#include <algorithm>
#include <strings.h>

namespace ns {

bool headerNamesEqual(const std::string& a, const std::string& b)
{
    // Equal sizes are needed first, or "Accept" would match the start of "Accept-Language".
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

URLRequest::URLRequest(std::string url, CachePolicy cachePolicy, double timeoutInterval)
    : m_url(std::move(url)), m_cachePolicy(cachePolicy), m_timeoutInterval(timeoutInterval)
{}

void URLRequest::setValue(const std::string& value, const std::string& field)
{
    for (auto& [name, current] : m_headers) {
        if (headerNamesEqual(name, field)) {
            // The name keeps its first spelling and place.
            current = value;
            return;
        }
    }
    m_headers.emplace_back(field, value);
}

void URLRequest::addValue(const std::string& value, const std::string& field)
{
    for (auto& [name, current] : m_headers) {
        if (headerNamesEqual(name, field)) {
            // "a" then "b" gives "a,b"; an empty current value still gets the comma.
            current += ",";
            current += value;
            return;
        }
    }
    m_headers.emplace_back(field, value);
}

void URLRequest::setAllHTTPHeaderFields(std::vector<std::pair<std::string, std::string>> fields)
{
    // Of names repeated in the list, the last value wins.
    for (auto& [name, value] : fields)
        setValue(value, name);
}

std::optional<std::string> URLRequest::valueForHTTPHeaderField(const std::string& field) const
{
    auto found = std::find_if(m_headers.begin(), m_headers.end(),
                              [&](const auto& header) { return headerNamesEqual(header.first, field); });
    if (found == m_headers.end())
        return std::nullopt;
    return found->second;
}

} // namespace ns
