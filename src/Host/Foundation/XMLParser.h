#pragma once
// Event-driven XML parsing (expat underneath), as the platform's parser with namespace
// processing off. Safe for untrusted input: external entities are never loaded, and any
// entity declaration in a DOCTYPE stops parsing with an error (that also rules out
// entity-expansion bombs).
//
// Text between tags may arrive in several foundCharacters calls. After an error or
// abortParsing(), no further events arrive except one parseErrorOccurred.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace ns {

class XMLParserDelegate
{
public:
    virtual ~XMLParserDelegate() = default;
    virtual void didStartElement(const std::string& /*name*/, const std::map<std::string, std::string>& /*attributes*/)
    {}
    virtual void didEndElement(const std::string& /*name*/) {}
    virtual void foundCharacters(const std::string& /*text*/) {}
    virtual void parseErrorOccurred(const std::string& /*message*/) {}

protected:
    XMLParserDelegate() = default;
};

class XMLParser
{
public:
    // The delegate is not owned; it must outlive parse().
    explicit XMLParser(XMLParserDelegate* delegate = nullptr);
    ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    void setDelegate(XMLParserDelegate* delegate) { m_delegate = delegate; }

    // Parses a whole document; true when it was well-formed and not aborted.
    bool parse(std::span<const std::uint8_t> bytes);
    bool parse(std::string_view text);
    // From a delegate callback: stops parsing; parse() returns false.
    void abortParsing();

    // The last error ("" after a successful parse), with its line and column.
    const std::string& errorMessage() const { return m_error; }

    struct Context;

private:
    XMLParserDelegate* m_delegate;
    std::string m_error;
    Context* m_context = nullptr; // set while parse() runs
};

} // namespace ns
