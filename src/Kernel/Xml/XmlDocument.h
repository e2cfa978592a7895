#pragma once
// The element tree an XmlReader walks, built with the platform's event parser. The tree has a
// synthetic outermost element "root" above the document element, and a cursor (a stack of
// elements, each possibly empty for a scope the document does not hold) that starts on it.
//
// Each element is consumed once, as a value or as a scope, so repeated elements of one name are
// read in document order and elements nothing asks for are ignored. The text of an element is
// its last non-blank run of character data, trimmed (a run is all text between two tags, so
// entities and parser chunking never split it).

#include "Common/onPointer.h"
#include "Host/Foundation/Object.h"
#include "Host/Foundation/XMLParser.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class XmlElement;

class XmlDocument final : public ns::Object, private ns::XMLParserDelegate
{
public:
    // Deeper nesting is refused as a parse error.
    static constexpr size_t kMaxDepth = 256;

    static ns::Ref<XmlDocument> xmlDocumentWithData(std::span<uint8_t const> data);
    explicit XmlDocument(std::span<uint8_t const> data);
    ~XmlDocument() override;

    // Cursor operations.
    void pushNextScope(char const* name);
    // Pushes the first unread child of the current element, or an empty entry.
    void pushNextUnreadScope();
    void popScope();
    // The current element's name; "" when there is none.
    std::string getCurrentScopeShortName() const;
    // The text of the first unread child named `key`, marked read; false when none.
    bool nextValueAtCurrentScopeWithKey(char const* key, std::string* outValue);
    // How many children the current element has (bounds the counts read from it).
    size_t getCurrentScopeChildCount() const;

    // Dotted-path lookup ("response.was_account_saved"): the first part stands for the
    // document element; "" when the path or the document element is missing.
    std::string getElementValue(char const* path) const;

    bool hasDocumentElement() const;

private:
    void didStartElement(const std::string& name, const std::map<std::string, std::string>& attributes) override;
    void didEndElement(const std::string& name) override;
    void foundCharacters(const std::string& text) override;
    void parseErrorOccurred(const std::string& message) override;
    void flushText();

    ns::XMLParser mParser;
    onPointer<XmlElement> mSyntheticRoot;
    onPointer<XmlElement> mDocumentRoot;
    std::vector<onPointer<XmlElement>> mActiveElements;
    std::string mPendingText;
    bool mTooDeep = false;
};
