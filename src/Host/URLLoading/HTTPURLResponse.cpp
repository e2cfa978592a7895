/*
 * Folds the received fields into one entry per name while the response is built, so a lookup can
 * stop at its first match.
 */
#include "Host/URLLoading/HTTPURLResponse.h"

#include "Host/URLLoading/URLRequest.h"

#include <cstdlib>

namespace ns {

HTTPURLResponse::HTTPURLResponse(std::string url, int statusCode, HeaderFields headerFields)
    : m_url(std::move(url)), m_statusCode(statusCode)
{
    for (auto& [name, value] : headerFields) {
        bool merged = false;
        // The first spelling and position win: "content-type" arriving after "Content-Type" only
        // adds its value to the earlier entry.
        for (auto& [known, current] : m_headerFields) {
            if (headerNamesEqual(known, name)) {
                current += ", ";
                current += value;
                merged = true;
                break;
            }
        }
        if (!merged)
            m_headerFields.emplace_back(std::move(name), std::move(value));
    }
}

std::optional<std::string> HTTPURLResponse::valueForHTTPHeaderField(const std::string& field) const
{
    for (const auto& [name, value] : m_headerFields) {
        if (headerNamesEqual(name, field))
            return value;
    }
    return std::nullopt;
}

long long HTTPURLResponse::expectedContentLength() const
{
    auto length = valueForHTTPHeaderField("Content-Length");
    if (!length || length->empty())
        return -1;
    char* end = nullptr;
    long long value = std::strtoll(length->c_str(), &end, 10);
    // Anything after the digits rejects the value: two fields merged into "5, 5" stop the parse at
    // the comma and give -1.
    if (*end != '\0' || value < 0)
        return -1;
    return value;
}

} // namespace ns
