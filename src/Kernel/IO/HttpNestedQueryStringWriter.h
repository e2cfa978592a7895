#pragma once
// The writer every resource request fills: scopes and series become bracketed parameter names
// (scope[key], and [] inside a series), each value one parameter in call order. The same list
// reads as a query string or as a multipart form body with a fixed boundary. A resource held by
// a written model travels whole, as a keyed-binary file part.

#include "Common/onPointer.h"
#include "Kernel/IO/HttpQueryParameter.h"
#include "Kernel/IO/ISerializer.h"

#include <cstdint>
#include <string>
#include <vector>

class HttpNestedQueryStringWriter : public OutputSerializer
{
public:
    ON_DECLARE_RTTI

    // The one boundary of every multipart body; the content is not searched for it.
    static char const* const gBoundaryString;

    HttpNestedQueryStringWriter();

    // "name=value" segments joined by "&"; a binary parameter is an empty segment.
    std::string getQueryString() const;
    std::vector<uint8_t> getMultipartFormHTTPBody() const { return createMultipartFormContent(); }
    std::vector<uint8_t> createMultipartFormContent() const;
    std::string getMultipartFormBoundary() const { return gBoundaryString; }

    void addAsciiParameter(std::string name, std::string value);
    // The name prefix of the open scopes ("a[b]", "[]" for an element of a series).
    std::string getCurrentScope() const;
    // The full name of a key written in the open scopes.
    std::string formatScoped(ISerializerKey* key) const;

    std::vector<onPointer<HttpQueryParameter>> const& getParameters() const { return mParameters; }

    bool supportsKeys() const override { return true; }
    // No element count: a series is its repeated "name[]" parameters.
    void serializeNumElementsInScopeSeries(unsigned int&) override {}
    onRTTI const* beginDecodeType() override { return nullptr; }
    void endDecodeType() override {}
    void beginEncodeType(onRTTI const*) override {}
    void endEncodeType() override {}
    onPointer<ISerializer> createSerializerForInnerStreamOfType(onRTTI const* type) override;
    void storeInnerStreamOfType(ISerializer* inner, onRTTI const* type) override;

protected:
    void nviIo(ISerializerKey* key, bool& value) override;
    void nviIo(ISerializerKey* key, int& value) override;
    void nviIo(ISerializerKey* key, unsigned int& value) override;
    void nviIo(ISerializerKey* key, float& value) override;
    void nviIo(ISerializerKey* key, double& value) override;
    void nviIo(ISerializerKey* key, std::string& value) override;
    void nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value) override;

private:
    std::vector<onPointer<HttpQueryParameter>> mParameters;
};
