#include "Service/Core/DocumentText.h"

#include "Host/Foundation/XMLParser.h"
#include "Service/Http/FormFields.h"

#include <map>
#include <string>

namespace quelm::service {

namespace {

// Every text and attribute value, one after another, each ended by a line break (so that no
// two of them join into one character).
class TextCollector final : public ns::XMLParserDelegate
{
public:
    void didStartElement(std::string const&, std::map<std::string, std::string> const& attributes) override
    {
        for (auto const& [name, value] : attributes)
            (texts += value) += '\n';
        texts += '\n';
    }
    void didEndElement(std::string const&) override { texts += '\n'; }
    void foundCharacters(std::string const& text) override { texts += text; }

    std::string texts;
};

} // namespace

bool decodedTextHoldsControls(std::string_view document)
{
    TextCollector collector;
    ns::XMLParser parser(&collector);
    parser.parse(document);
    return !isPrintableUtf8(collector.texts, true);
}

} // namespace quelm::service
