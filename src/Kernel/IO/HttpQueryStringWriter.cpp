/*
 * Collects values as finished "key=value" texts in call order and joins them with "&" on request.
 * Names come from the key alone, so equal keys written in different scopes produce equal names.
 * Numbers are formatted directly, while both string overloads pass through the same conversion
 * first.
 */
#include "Kernel/IO/HttpQueryStringWriter.h"

#include "Host/Foundation/Format.h"
#include "Platform/Email/EmailPrompter.h"

ON_IMPLEMENT_RTTI(HttpQueryStringWriter, OutputSerializer);

std::vector<uint8_t> HttpQueryStringWriter::getQueryStringAsData() const
{
    std::vector<uint8_t> data;
    data.reserve(mPairs.size());
    for (size_t i = 0; i < mPairs.size(); ++i) {
        // The separator goes before every pair but the first, so one pair has none and an empty
        // list gives empty data.
        if (i)
            data.push_back('&');
        data.insert(data.end(), mPairs[i].begin(), mPairs[i].end());
    }
    return data;
}

void HttpQueryStringWriter::nviIo(ISerializerKey* key, bool& value)
{
    mPairs.push_back(ns::format("%s=%d", key->getAsString(), value ? 1 : 0));
}

void HttpQueryStringWriter::nviIo(ISerializerKey* key, int& value)
{
    mPairs.push_back(ns::format("%s=%d", key->getAsString(), value));
}

void HttpQueryStringWriter::nviIo(ISerializerKey* key, unsigned int& value)
{
    // The service reads these as the signed texts it has always been sent.
    mPairs.push_back(ns::format("%s=%d", key->getAsString(), static_cast<int>(value)));
}

void HttpQueryStringWriter::nviIo(ISerializerKey* key, float& value)
{
    // The fixed "%f" form keeps six decimals, so 1.5 is stored as "1.500000" and smaller digits
    // are rounded away.
    mPairs.push_back(ns::format("%s=%f", key->getAsString(), static_cast<double>(value)));
}

void HttpQueryStringWriter::nviIo(ISerializerKey* key, double& value)
{
    mPairs.push_back(ns::format("%s=%f", key->getAsString(), value));
}

void HttpQueryStringWriter::nviIo(ISerializerKey* key, std::string& value)
{
    onRetainedPtr<NSString> text(value);
    nviIo(key, text);
}

void HttpQueryStringWriter::nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value)
{
    // Only the value is converted; the key's text is used as it stands.
    onRetainedPtr<NSString> escaped = EmailPrompter::convertToValidParameter(value);
    mPairs.push_back(ns::format("%s=%s", key->getAsString(), escaped.str().c_str()));
}
