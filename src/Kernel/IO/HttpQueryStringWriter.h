#pragma once
// Writer of a flat form body: each value written becomes one "key=value" pair in call order,
// the key bare (scopes add nothing), text values percent-escaped, numbers as printf prints
// them. getQueryStringAsData joins the pairs with "&" as UTF-8 bytes. The account requests send
// their bodies this way.

#include "Kernel/IO/ISerializer.h"

#include <cstdint>
#include <string>
#include <vector>

class HttpQueryStringWriter : public OutputSerializer
{
public:
    ON_DECLARE_RTTI
    HttpQueryStringWriter() = default;

    // All pairs so far joined by "&"; no "?" in front, nothing after.
    std::vector<uint8_t> getQueryStringAsData() const;
    std::vector<std::string> const& getPairs() const { return mPairs; }

    // Models drop their newer fields here: the form has no keys to find them by.
    bool supportsKeys() const override { return false; }
    onRTTI const* beginDecodeType() override { return nullptr; }
    void endDecodeType() override {}
    void beginEncodeType(onRTTI const*) override {}
    void endEncodeType() override {}

protected:
    void nviIo(ISerializerKey* key, bool& value) override;
    void nviIo(ISerializerKey* key, int& value) override;
    void nviIo(ISerializerKey* key, unsigned int& value) override;
    void nviIo(ISerializerKey* key, float& value) override;
    void nviIo(ISerializerKey* key, double& value) override;
    void nviIo(ISerializerKey* key, std::string& value) override;
    void nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value) override;

private:
    std::vector<std::string> mPairs;
};
