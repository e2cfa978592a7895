#pragma once
// The status line and header fields of one HTTP response.

#include "Host/Foundation/Object.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ns {

class HTTPURLResponse : public Object
{
public:
    using HeaderFields = std::vector<std::pair<std::string, std::string>>;

    HTTPURLResponse(std::string url, int statusCode, HeaderFields headerFields);

    const std::string& url() const { return m_url; }
    int statusCode() const { return m_statusCode; }
    // In the order received, names as the server spelled them; a repeated field appears once
    // with its values joined by ", ".
    const HeaderFields& allHeaderFields() const { return m_headerFields; }
    // Looks the name up without regard to case.
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
    // The Content-Length the server announced, or -1.
    long long expectedContentLength() const;

private:
    std::string m_url;
    int m_statusCode;
    HeaderFields m_headerFields;
};

} // namespace ns
