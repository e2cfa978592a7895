#pragma once
// Reader of the XML form over an XmlDocument: scopes open child elements by name, values are
// the texts of child elements, each element consumed once in document order. The first scope
// a model opens must name the document element. Unsigned values are read as full 32-bit
// unsigned numbers; a series count is never larger than the elements its scope holds.

#include "Host/Foundation/Object.h"
#include "Kernel/IO/ISerializer.h"
#include "Kernel/Xml/XmlDocument.h"

#include <cstdint>
#include <span>
#include <string>

class XmlReader : public InputSerializer
{
public:
    ON_DECLARE_RTTI

    // Applied to every text read into a string (never to numbers or bools).
    using TextTransform = onRetainedPtr<NSString> (*)(std::string const&);

    // The resource "<name>.xml" of the application bundle (an empty document when missing).
    XmlReader(char const* name, TextTransform transform);
    XmlReader(std::span<uint8_t const> data, TextTransform transform);

    XmlDocument* getDocument() const { return mDocument.get(); }

    bool supportsKeys() const override { return true; }
    void serializeNumElementsInScopeSeries(unsigned int& count) override;
    void onScopePushed(ISerializerKey* key) override;
    void onScopePopped(ISerializerKey* key) override;
    // The class named by the next unread child element; null when there is none or it is unknown.
    onRTTI const* beginDecodeType() override;
    void endDecodeType() override;
    void beginEncodeType(onRTTI const*) override {}
    void endEncodeType() override {}

    // The platform's text conversions, as the form reads numbers and bools.
    static bool boolValue(std::string const& text);
    static int intValue(std::string const& text);
    static unsigned int unsignedValue(std::string const& text);
    static double doubleValue(std::string const& text);

protected:
    void nviIo(ISerializerKey* key, bool& value) override;
    void nviIo(ISerializerKey* key, int& value) override;
    void nviIo(ISerializerKey* key, unsigned int& value) override;
    void nviIo(ISerializerKey* key, float& value) override;
    void nviIo(ISerializerKey* key, double& value) override;
    void nviIo(ISerializerKey* key, std::string& value) override;
    void nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value) override;

private:
    bool nextText(ISerializerKey* key, std::string& text);

    ns::Ref<XmlDocument> mDocument;
    TextTransform mTransform;
};
