/*
 * Parser events build a tree of elements under a synthetic root, and the scope and value calls
 * then walk that tree. One stack, mActiveElements, serves both phases: during the parse it holds
 * the open elements, and after a successful one it is the read cursor. Character data gathers in
 * mPendingText until the next tag flushes it into the element on top. Cursor reads mark what they
 * hand out, while getElementValue neither checks nor sets those marks.
 */
#include "Kernel/Xml/XmlDocument.h"

#include "Host/Foundation/Log.h"

#include <cstring>

// One element of the tree. Attributes play no part in any lookup and are not kept.
class XmlElement final : public onSmartObject
{
public:
    explicit XmlElement(std::string name) : mName(std::move(name)) {}

    bool mHasText = false;
    std::string mText;
    std::string mName;
    std::vector<onPointer<XmlElement>> mChildren;
    // Set when the element is handed out as a value or a scope and never cleared, so the cursor
    // can walk a document only once.
    bool mRead = false;
};

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string trimmed(std::string const& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

ns::Ref<XmlDocument> XmlDocument::xmlDocumentWithData(std::span<uint8_t const> data)
{
    return ns::Ref<XmlDocument>::adopt(new XmlDocument(data));
}

XmlDocument::XmlDocument(std::span<uint8_t const> data) : mParser(this), mSyntheticRoot(new XmlElement("root"))
{
    // Has to be on the stack before the parse: didStartElement hangs each new element under the
    // top entry, and the document element would otherwise get no parent and be lost.
    mActiveElements.push_back(mSyntheticRoot);
    if (!mParser.parse(data)) {
        // parseErrorOccurred has logged it; the tree keeps what was built, and the cursor the
        // elements that were open.
        mDocumentRoot = onPointer<XmlElement>();
        return;
    }
    if (mSyntheticRoot->mChildren.empty()) {
        // No element at all: treated as a failed parse.
        ns::logWarning("Error parsing XML document, %s", "no document element");
        return;
    }
    mDocumentRoot = mSyntheticRoot->mChildren.front();
    // Reading starts above the document element, so the first scope opened has to name it.
    mActiveElements.assign(1, mSyntheticRoot);
}

XmlDocument::~XmlDocument() = default;

bool XmlDocument::hasDocumentElement() const { return static_cast<bool>(mDocumentRoot); }

// Runs at each start and end tag. If element a holds "x", then a child b, then only spaces, the
// "x" is stored when b opens and the spaces are dropped when a closes, so a keeps "x".
void XmlDocument::flushText()
{
    if (mPendingText.empty())
        return;
    std::string text = trimmed(mPendingText);
    mPendingText.clear();
    if (text.empty() || mActiveElements.empty() || !mActiveElements.back())
        return;
    // A later non-blank run replaces the text (mixed content keeps its last run).
    XmlElement* element = mActiveElements.back().get();
    element->mText = std::move(text);
    element->mHasText = true;
}

void XmlDocument::didStartElement(const std::string& name, const std::map<std::string, std::string>&)
{
    // The text gathered so far belongs to the parent, so it is stored while the parent is still on
    // top.
    flushText();
    // The stack also counts the synthetic root: the 256th nested element finds a size of 256 and
    // is accepted, the 257th finds 257 and stops the parse.
    if (mActiveElements.size() > kMaxDepth) {
        mTooDeep = true;
        mParser.abortParsing();
        return;
    }
    onPointer<XmlElement> element(new XmlElement(name));
    if (!mActiveElements.empty() && mActiveElements.back())
        mActiveElements.back()->mChildren.push_back(element);
    mActiveElements.push_back(element);
}

void XmlDocument::didEndElement(const std::string&)
{
    flushText();
    if (mActiveElements.empty())
        return;
    if (XmlElement* element = mActiveElements.back().get(); element && !element->mHasText)
        element->mHasText = true; // the empty text
    mActiveElements.pop_back();
}

void XmlDocument::foundCharacters(const std::string& text) { mPendingText += text; }

void XmlDocument::parseErrorOccurred(const std::string& message)
{
    mPendingText.clear();
    // The document itself is not logged: replies can hold account data.
    ns::logWarning("Error parsing XML document, %s", mTooDeep ? "elements nest too deeply" : message.c_str());
}

void XmlDocument::pushNextScope(char const* name)
{
    // When the cursor has been popped empty, the document element is pushed without comparing the
    // name or marking it read.
    if (mActiveElements.empty()) {
        mActiveElements.push_back(mDocumentRoot);
        return;
    }
    XmlElement* current = mActiveElements.back().get();
    onPointer<XmlElement> found;
    if (current) {
        for (auto const& child : current->mChildren) {
            if (!child->mRead && child->mName == name) {
                child->mRead = true;
                found = child;
                break;
            }
        }
    }
    // Pushed even when nothing matched: reads inside the missing scope then find nothing, and the
    // matching popScope removes this entry instead of the parent's.
    mActiveElements.push_back(found);
}

void XmlDocument::pushNextUnreadScope()
{
    XmlElement* current = mActiveElements.empty() ? nullptr : mActiveElements.back().get();
    onPointer<XmlElement> found;
    if (current) {
        for (auto const& child : current->mChildren) {
            if (!child->mRead) {
                child->mRead = true;
                found = child;
                break;
            }
        }
    }
    // Always one entry, so the matching popScope stays balanced.
    mActiveElements.push_back(found);
}

void XmlDocument::popScope()
{
    if (!mActiveElements.empty())
        mActiveElements.pop_back();
}

std::string XmlDocument::getCurrentScopeShortName() const
{
    if (mActiveElements.empty() || !mActiveElements.back())
        return std::string();
    return mActiveElements.back()->mName;
}

// Children already read are counted too, so this is an upper limit, not the number still to come.
size_t XmlDocument::getCurrentScopeChildCount() const
{
    if (mActiveElements.empty() || !mActiveElements.back())
        return 0;
    return mActiveElements.back()->mChildren.size();
}

// Shares its marks with the scope calls, so a child read here cannot be opened as a scope later. A
// null outValue still consumes the child, and outValue is left untouched when none matches.
bool XmlDocument::nextValueAtCurrentScopeWithKey(char const* key, std::string* outValue)
{
    if (mActiveElements.empty() || !mActiveElements.back())
        return false;
    for (auto const& child : mActiveElements.back()->mChildren) {
        if (!child->mRead && child->mName == key) {
            child->mRead = true;
            if (outValue)
                *outValue = child->mText;
            return true;
        }
    }
    return false;
}

// For "response.a.b", the first part is skipped, a is sought among the document element's
// children, and the text of b under it is returned. Among children of one name the first is taken.
std::string XmlDocument::getElementValue(char const* path) const
{
    if (!mDocumentRoot || !path)
        return std::string();
    std::string_view rest(path);
    // The first part stands for the document element and is not compared.
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos)
        return mDocumentRoot->mText;
    rest.remove_prefix(dot + 1);
    XmlElement const* element = mDocumentRoot.get();
    while (true) {
        dot = rest.find('.');
        // The last part has no dot, and substr with npos then takes all that is left.
        std::string_view part = rest.substr(0, dot);
        XmlElement const* next = nullptr;
        for (auto const& child : element->mChildren) {
            if (child->mName == part) {
                next = child.get();
                break;
            }
        }
        if (!next)
            return std::string();
        element = next;
        if (dot == std::string_view::npos)
            return element->mText;
        rest.remove_prefix(dot + 1);
    }
}
