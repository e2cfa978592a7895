#pragma once
// Writer of the XML form: scopes are elements named by their keys, values are element texts
// ("%i", "%u", "%f", "true"/"false"). Each element is written "<k>content</k>\n", or "<k/>\n"
// without content; no declaration, attributes or indentation. A polymorphic object is the
// element of its key holding one element named by its class.
//
// Texts are escaped (& < > become entities) so user text can never add elements; texts without
// those characters come out byte for byte as given.

#include "Common/onPointer.h"
#include "Kernel/IO/ISerializer.h"

#include <string>
#include <vector>

class XmlWriter : public OutputSerializer
{
public:
    ON_DECLARE_RTTI

    class Node final : public onSmartObject
    {
    public:
        explicit Node(onPointer<ISerializerKey> key) : mKey(std::move(key)) {}
        // Appends the node's text ("<k>content</k>\n" or "<k/>\n").
        void createSubtree(std::string& out) const;

        onPointer<ISerializerKey> mKey;
        bool mHasText = false;
        std::string mText; // already escaped
        std::vector<onPointer<Node>> mChildren;
    };

    // Opens the root element under that name.
    explicit XmlWriter(char const* name);

    // The document so far; scopes still open are written with what they hold.
    std::string buildAndGetDocument() const;

    void attachNode(onPointer<Node> const& node);

    bool supportsKeys() const override { return true; }
    void onScopePushed(ISerializerKey* key) override;
    void onScopePopped(ISerializerKey* key) override;
    onRTTI const* beginDecodeType() override { return nullptr; }
    void endDecodeType() override {}
    void beginEncodeType(onRTTI const* type) override;
    void endEncodeType() override;

    // & < > as entities; everything else unchanged.
    static std::string escapeText(std::string_view text);

protected:
    void nviIo(ISerializerKey* key, bool& value) override;
    void nviIo(ISerializerKey* key, int& value) override;
    void nviIo(ISerializerKey* key, unsigned int& value) override;
    void nviIo(ISerializerKey* key, float& value) override;
    void nviIo(ISerializerKey* key, double& value) override;
    void nviIo(ISerializerKey* key, std::string& value) override;
    void nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value) override;

private:
    void attachText(ISerializerKey* key, std::string text);

    onPointer<Node> mRoot;
    std::vector<onPointer<Node>> mOpenNodes;
};
