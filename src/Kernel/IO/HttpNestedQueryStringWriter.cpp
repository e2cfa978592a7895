/*
 * Flattens nested values into an ordered list of named HTTP parameters. Each nviIo overload
 * formats its value as text and builds the name from the scopes open at that moment, so scopes
 * must be pushed and popped around the calls. An inner stream is written by a separate
 * keyed-binary writer into a memory sink, which is then added to the same list as a binary
 * parameter. Both renderings walk that list without changing it and can be repeated.
 */
#include "Kernel/IO/HttpNestedQueryStringWriter.h"

#include "Host/Foundation/Format.h"
#include "Kernel/IO/BinaryKeyedWriter.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "Platform/Email/EmailPrompter.h"

ON_IMPLEMENT_RTTI(HttpNestedQueryStringWriter, OutputSerializer);

char const* const HttpNestedQueryStringWriter::gBoundaryString = "sadf8as9fha3fpaef8ah";

HttpNestedQueryStringWriter::HttpNestedQueryStringWriter()
{
    // A held resource is sent whole, not as a reference.
    setSerializeResourcesExternally(false);
}

std::string HttpNestedQueryStringWriter::getQueryString() const
{
    std::string query;
    for (size_t i = 0; i < mParameters.size(); ++i) {
        // The separator depends on position only, so a binary parameter between two texts gives
        // "a=1&&b=2".
        if (i)
            query += '&';
        query += mParameters[i]->getAsUrlParameter();
    }
    return query;
}

// Each part is a boundary line followed by what the parameter appends, which ends in CRLF, so the
// next boundary starts on its own line. With no parameters the body is just the closing boundary.
std::vector<uint8_t> HttpNestedQueryStringWriter::createMultipartFormContent() const
{
    std::vector<uint8_t> body;
    std::string const boundaryLine = ns::format("--%s\r\n", gBoundaryString);
    for (auto const& parameter : mParameters) {
        body.insert(body.end(), boundaryLine.begin(), boundaryLine.end());
        parameter->appendToMultipartFormData(body);
    }
    std::string const closing = ns::format("--%s--", gBoundaryString);
    body.insert(body.end(), closing.begin(), closing.end());
    return body;
}

void HttpNestedQueryStringWriter::addAsciiParameter(std::string name, std::string value)
{
    mParameters.push_back(onPointer<HttpQueryParameter>(new HttpAsciiParameter(std::move(name), std::move(value))));
}

// Whether a scope shows its name depends on its parent: an element directly inside a series
// becomes "[]". Scope "a", series "b" inside it and one open element give "a[b][]".
std::string HttpNestedQueryStringWriter::getCurrentScope() const
{
    auto const& scopes = getActiveScopes();
    std::string prefix;
    for (size_t i = 0; i < scopes.size(); ++i) {
        char const* name = scopes[i].mKey->getAsString();
        if (i == 0)
            prefix += name;
        else if (scopes[i - 1].mIsSeries)
            prefix += "[]";
        else
            prefix += ns::format("[%s]", name);
    }
    return prefix;
}

// Key "x" becomes "x" with no scope open and "a[x]" inside scope "a". Directly inside a series
// "ids" it becomes "ids[]", and the key's own name is not used.
std::string HttpNestedQueryStringWriter::formatScoped(ISerializerKey* key) const
{
    if (getActiveScopes().empty())
        return key->getAsString();
    if (isCurrentScopeASeries())
        return getCurrentScope() + "[]";
    return getCurrentScope() + ns::format("[%s]", key->getAsString());
}

onPointer<ISerializer> HttpNestedQueryStringWriter::createSerializerForInnerStreamOfType(onRTTI const*)
{
    onPointer<BinarySink> sink(new BinaryMemorySink());
    // Resources nested inside the inner stream are written whole within it.
    return onPointer<ISerializer>(new BinarySdbmKeyedWriter(sink, false));
}

// Expects the serializer made by createSerializerForInnerStreamOfType. The parameter is named by
// the open scopes alone, so this must run while the scope of the resource is still open. The
// parameter shares the sink but does not keep the writer, whose destructor adds the final end
// marker; the inner writer must be gone before the body is built.
void HttpNestedQueryStringWriter::storeInnerStreamOfType(ISerializer* inner, onRTTI const*)
{
    auto* writer = onCheckedCast<BinaryKeyedWriter>(inner);
    if (!writer)
        return;
    onPointer<BinaryMemorySink> sink(writer->getDataSink());
    if (!sink)
        return;
    mParameters.push_back(onPointer<HttpQueryParameter>(new HttpBinaryParameter(getCurrentScope(), sink, writer)));
}

void HttpNestedQueryStringWriter::nviIo(ISerializerKey* key, bool& value)
{
    addAsciiParameter(formatScoped(key), ns::format("%d", value ? 1 : 0));
}

void HttpNestedQueryStringWriter::nviIo(ISerializerKey* key, int& value)
{
    addAsciiParameter(formatScoped(key), ns::format("%d", value));
}

void HttpNestedQueryStringWriter::nviIo(ISerializerKey* key, unsigned int& value)
{
    // Printed as signed, so 4294967295 is sent as "-1".
    addAsciiParameter(formatScoped(key), ns::format("%d", static_cast<int>(value)));
}

void HttpNestedQueryStringWriter::nviIo(ISerializerKey* key, float& value)
{
    // "%f" gives six decimals: 0.5 becomes "0.500000", and 0.0000001 becomes "0.000000".
    addAsciiParameter(formatScoped(key), ns::format("%f", static_cast<double>(value)));
}

void HttpNestedQueryStringWriter::nviIo(ISerializerKey* key, double& value)
{
    addAsciiParameter(formatScoped(key), ns::format("%f", value));
}

// Goes through the platform string overload, so both kinds of text get the same conversion.
void HttpNestedQueryStringWriter::nviIo(ISerializerKey* key, std::string& value)
{
    onRetainedPtr<NSString> text(value);
    nviIo(key, text);
}

void HttpNestedQueryStringWriter::nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value)
{
    addAsciiParameter(formatScoped(key), EmailPrompter::convertToValidParameter(value).str());
}
