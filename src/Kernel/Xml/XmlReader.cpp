#include "Kernel/Xml/XmlReader.h"

#include "Common/onRTTIRepository.h"
#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/FileManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

ON_IMPLEMENT_RTTI(XmlReader, InputSerializer);

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

size_t skipSpaces(std::string const& text, size_t i = 0)
{
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

std::vector<uint8_t> resourceBytes(char const* name)
{
    std::string path = ns::Bundle::main().pathForResource(name ? name : "", "xml");
    if (path.empty())
        return {};
    return ns::FileManager::defaultManager().contentsOfFile(path).value_or(std::vector<uint8_t>());
}

} // namespace

XmlReader::XmlReader(char const* name, TextTransform transform) : mTransform(transform)
{
    std::vector<uint8_t> bytes = resourceBytes(name);
    mDocument = XmlDocument::xmlDocumentWithData(bytes);
}

XmlReader::XmlReader(std::span<uint8_t const> data, TextTransform transform)
    : mDocument(XmlDocument::xmlDocumentWithData(data)), mTransform(transform)
{}

// Y, y, T, t or a digit 1-9 after optional spaces, a sign and zeros.
bool XmlReader::boolValue(std::string const& text)
{
    size_t i = skipSpaces(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i >= text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Optional spaces and sign, then decimal digits; saturates at the int range; 0 without digits.
int XmlReader::intValue(std::string const& text)
{
    size_t i = skipSpaces(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(INT_MAX) + 1)
            value = int64_t(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(std::max<int64_t>(-value, INT_MIN));
    return static_cast<int>(std::min<int64_t>(value, INT_MAX));
}

// The whole unsigned range ("%u" texts up to 4294967295); saturates above it. A negative text
// keeps the signed conversion's bits, as older documents were read.
unsigned int XmlReader::unsignedValue(std::string const& text)
{
    size_t i = skipSpaces(text);
    if (i < text.size() && text[i] == '-')
        return static_cast<unsigned int>(intValue(text));
    if (i < text.size() && text[i] == '+')
        ++i;
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<uint64_t>(value * 10 + uint64_t(text[i] - '0'), uint64_t(UINT32_MAX) + 1);
    return static_cast<unsigned int>(std::min<uint64_t>(value, UINT32_MAX));
}

// Optional spaces and "+", then a decimal number; 0 when none (independent of the C locale).
double XmlReader::doubleValue(std::string const& text)
{
    size_t i = skipSpaces(text);
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        bool negative = i < text.size() && text[i] == '-';
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    return result.ec == std::errc() ? value : 0.0;
}

bool XmlReader::nextText(ISerializerKey* key, std::string& text)
{
    return mDocument->nextValueAtCurrentScopeWithKey(key->getAsString(), &text);
}

void XmlReader::nviIo(ISerializerKey* key, bool& value)
{
    if (std::string text; nextText(key, text))
        value = boolValue(text);
}

void XmlReader::nviIo(ISerializerKey* key, int& value)
{
    if (std::string text; nextText(key, text))
        value = intValue(text);
}

void XmlReader::nviIo(ISerializerKey* key, unsigned int& value)
{
    if (std::string text; nextText(key, text))
        value = unsignedValue(text);
}

// No model keeps an infinity or a NaN (nor a float beyond a float's range): such a value in a
// document is damage, and the variable keeps what it had.
void XmlReader::nviIo(ISerializerKey* key, float& value)
{
    if (std::string text; nextText(key, text))
        if (double const read = doubleValue(text);
            std::isfinite(read) && std::fabs(read) <= double(std::numeric_limits<float>::max()))
            value = static_cast<float>(read);
}

void XmlReader::nviIo(ISerializerKey* key, double& value)
{
    if (std::string text; nextText(key, text))
        if (double const read = doubleValue(text); std::isfinite(read))
            value = read;
}

void XmlReader::nviIo(ISerializerKey* key, std::string& value)
{
    std::string text;
    if (!nextText(key, text))
        return;
    if (!mTransform) {
        value = std::move(text);
        return;
    }
    // A transform that gives no text leaves nothing to take: the value becomes empty.
    onRetainedPtr<NSString> transformed = mTransform(text);
    value = transformed.str();
}

void XmlReader::nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value)
{
    std::string text;
    if (!nextText(key, text))
        return;
    value = mTransform ? mTransform(text) : onRetainedPtr<NSString>(std::move(text));
}

void XmlReader::serializeNumElementsInScopeSeries(unsigned int& count)
{
    std::string text;
    onPointer<ISerializerKey> key = createKey("num_elements");
    if (!nextText(key.get(), text))
        return;
    // Every element of the series is a child of its scope: a larger count is damage.
    count = static_cast<unsigned int>(std::min<uint64_t>(unsignedValue(text), mDocument->getCurrentScopeChildCount()));
}

void XmlReader::onScopePushed(ISerializerKey* key) { mDocument->pushNextScope(key->getAsString()); }

void XmlReader::onScopePopped(ISerializerKey*) { mDocument->popScope(); }

onRTTI const* XmlReader::beginDecodeType()
{
    mDocument->pushNextUnreadScope();
    std::string name = mDocument->getCurrentScopeShortName();
    if (name.empty())
        return nullptr;
    return onRTTIRepository::Instance()->getType(name.c_str());
}

void XmlReader::endDecodeType() { mDocument->popScope(); }
