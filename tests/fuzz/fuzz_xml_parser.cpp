// Feeds arbitrary bytes to the XML parser with a delegate that only touches what it is given.
#include "Host/Foundation/XMLParser.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Sink final : ns::XMLParserDelegate
{
    size_t total = 0;
    void didStartElement(const std::string& name, const std::map<std::string, std::string>& attributes) override
    {
        total += name.size() + attributes.size();
    }
    void didEndElement(const std::string& name) override { total += name.size(); }
    void foundCharacters(const std::string& text) override { total += text.size(); }
    void parseErrorOccurred(const std::string& message) override { total += message.size(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sink sink;
    ns::XMLParser parser(&sink);
    (void)parser.parse(std::span<const std::uint8_t>(data, size));
    return 0;
}
