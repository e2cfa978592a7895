/*
 * Collects scope and value calls into a tree of nodes and turns it into text recursively on
 * request. Both kinds of call hang a node under the innermost open one, but only scopes stay on
 * mOpenNodes until they are popped. The constructor opens the root, so values have a parent from
 * the start. Texts are escaped before they enter a node, and createSubtree writes them unchanged.
 */
#include "Kernel/Xml/XmlWriter.h"

#include <charconv>
#include <cstdio>

ON_IMPLEMENT_RTTI(XmlWriter, OutputSerializer);

namespace {

// "%f": six decimals, independent of the C locale.
std::string fixedSix(double value)
{
    // The longest finite double needs a sign, 309 digits, a point and six decimals, 317 characters
    // in all.
    char text[400];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return "0.000000";
    return std::string(text, result.ptr);
}

} // namespace

void XmlWriter::Node::createSubtree(std::string& out) const
{
    char const* name = mKey ? mKey->getAsString() : "";
    // A node with an empty text still counts as having content and gets an opening and a closing
    // tag; only one with neither text nor children gets the short form.
    bool hasContent = mHasText || !mChildren.empty();
    if (!hasContent) {
        out += '<';
        out += name;
        out += "/>\n";
        return;
    }
    out += '<';
    out += name;
    out += '>';
    if (mHasText) {
        out += mText;
    } else {
        for (auto const& child : mChildren)
            child->createSubtree(out);
    }
    out += "</";
    out += name;
    out += ">\n";
}

XmlWriter::XmlWriter(char const* name)
{
    onPointer<ISerializerKey> key = ISerializer::createKey(name);
    onScopePushed(key.get());
}

std::string XmlWriter::buildAndGetDocument() const
{
    std::string out;
    if (mRoot)
        mRoot->createSubtree(out);
    return out;
}

void XmlWriter::attachNode(onPointer<Node> const& node)
{
    if (!mRoot) {
        mRoot = node;
        mOpenNodes.push_back(node);
        return;
    }
    // Once the root scope is closed there is no parent left, and the node is dropped, which keeps
    // the document to one root element.
    if (!mOpenNodes.empty())
        mOpenNodes.back()->mChildren.push_back(node);
}

void XmlWriter::onScopePushed(ISerializerKey* key)
{
    onPointer<Node> node(new Node(onPointer<ISerializerKey>(key)));
    if (!mRoot)
        mRoot = node;
    else if (!mOpenNodes.empty())
        mOpenNodes.back()->mChildren.push_back(node);
    // Opened even when it found no parent, so the matching onScopePopped stays balanced.
    mOpenNodes.push_back(node);
}

void XmlWriter::onScopePopped(ISerializerKey*)
{
    if (!mOpenNodes.empty())
        mOpenNodes.pop_back();
}

// The class name becomes an element name, which XmlReader::beginDecodeType looks up when reading
// back.
void XmlWriter::beginEncodeType(onRTTI const* type)
{
    onPointer<ISerializerKey> key = createKey(type ? type->GetClassName() : "");
    onScopePushed(key.get());
}

void XmlWriter::endEncodeType() { onScopePopped(nullptr); }

// Works in one pass over the input, so the ampersand of an entity just added is not escaped again.
std::string XmlWriter::escapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

void XmlWriter::attachText(ISerializerKey* key, std::string text)
{
    onPointer<Node> node(new Node(onPointer<ISerializerKey>(key)));
    node->mHasText = true;
    node->mText = std::move(text);
    attachNode(node);
}

void XmlWriter::nviIo(ISerializerKey* key, bool& value) { attachText(key, value ? "true" : "false"); }

void XmlWriter::nviIo(ISerializerKey* key, int& value) { attachText(key, std::to_string(value)); }

void XmlWriter::nviIo(ISerializerKey* key, unsigned int& value) { attachText(key, std::to_string(value)); }

// Six decimals drop small values: 0.0000004 is written as 0.000000.
void XmlWriter::nviIo(ISerializerKey* key, float& value) { attachText(key, fixedSix(static_cast<double>(value))); }

void XmlWriter::nviIo(ISerializerKey* key, double& value) { attachText(key, fixedSix(value)); }

void XmlWriter::nviIo(ISerializerKey* key, std::string& value) { attachText(key, escapeText(value)); }

void XmlWriter::nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value)
{
    // An empty holder writes an element without content.
    if (!value) {
        attachNode(onPointer<Node>(new Node(onPointer<ISerializerKey>(key))));
        return;
    }
    attachText(key, escapeText(*value));
}
