#pragma once
// One parameter of a nested query writer, renderable as a query-string segment or as one part
// of a multipart form body. Names and values are stored as given (values are escaped by the
// writer before they get here).

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Kernel/IO/BinaryMemorySink.h"

#include <cstdint>
#include <string>
#include <vector>

class OutputSerializer;

class HttpQueryParameter : public onSmartObject
{
public:
    explicit HttpQueryParameter(std::string name) : mName(std::move(name)) {}

    std::string const& getName() const { return mName; }
    virtual std::string getAsUrlParameter() const = 0;
    virtual void appendToMultipartFormData(std::vector<uint8_t>& body) const = 0;

protected:
    std::string mName;
};

// A text value: "name=value" in a query, a plain form-data part in a body.
class HttpAsciiParameter final : public HttpQueryParameter
{
public:
    HttpAsciiParameter(std::string name, std::string value);

    std::string const& getValue() const { return mValue; }
    std::string getAsUrlParameter() const override;
    void appendToMultipartFormData(std::vector<uint8_t>& body) const override;

private:
    std::string mValue;
};

// The bytes of an inner keyed-binary stream: a file part named after the producing writer's
// class, and nothing at all in a query string. The sink is read when the body is built.
class HttpBinaryParameter final : public HttpQueryParameter
{
public:
    HttpBinaryParameter(std::string name, onPointer<BinaryMemorySink> sink, OutputSerializer* producer);

    std::string getAsUrlParameter() const override { return std::string(); }
    void appendToMultipartFormData(std::vector<uint8_t>& body) const override;

private:
    onRTTI const* mSerializerType;
    onPointer<BinaryMemorySink> mSink;
};
