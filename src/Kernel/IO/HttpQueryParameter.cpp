/*
 * Renders a single parameter either as a query segment or as the headers and content of a
 * multipart part. Boundary lines are not written here; the caller puts one before each part. Names
 * and text values go out exactly as stored.
 */
#include "Kernel/IO/HttpQueryParameter.h"

#include "Kernel/IO/ISerializer.h"

namespace {

void append(std::vector<uint8_t>& body, std::string const& text) { body.insert(body.end(), text.begin(), text.end()); }

} // namespace

HttpAsciiParameter::HttpAsciiParameter(std::string name, std::string value)
    : HttpQueryParameter(std::move(name)), mValue(std::move(value))
{}

std::string HttpAsciiParameter::getAsUrlParameter() const { return mName + "=" + mValue; }

void HttpAsciiParameter::appendToMultipartFormData(std::vector<uint8_t>& body) const
{
    append(body, "Content-Disposition: form-data; name=\"" + mName + "\"\r\n");
    // The empty line separates the headers from the content.
    append(body, "\r\n");
    append(body, mValue);
    append(body, "\r\n");
}

// Only the producer's type record is kept, so the writer itself may be destroyed before the body
// is built.
HttpBinaryParameter::HttpBinaryParameter(std::string name, onPointer<BinaryMemorySink> sink, OutputSerializer* producer)
    : HttpQueryParameter(std::move(name)), mSerializerType(producer ? producer->GetRTTI() : nullptr),
      mSink(std::move(sink))
{}

void HttpBinaryParameter::appendToMultipartFormData(std::vector<uint8_t>& body) const
{
    // With a null type the class name is empty, so the file name ends in a dot and the content
    // type has no value.
    std::string className = mSerializerType ? mSerializerType->GetClassName() : "";
    append(body,
           "Content-Disposition: form-data; name=\"" + mName + "\"; filename=\"" + mName + "." + className + "\"\r\n");
    append(body, "Content-Type: " + className + "\r\n");
    append(body, "Content-Transfer-Encoding: binary\r\n");
    append(body, "\r\n");
    // The size is taken now, not at construction, so bytes added to the sink in the meantime are
    // included. An empty sink still yields a part with headers and no content.
    if (mSink && mSink->getDataSize()) {
        char const* bytes = mSink->getDataBuffer();
        body.insert(body.end(), bytes, bytes + mSink->getDataSize());
    }
    append(body, "\r\n");
}
