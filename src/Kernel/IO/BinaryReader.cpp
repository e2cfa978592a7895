/*
 * Reads values from a file purely by position, so the order of calls must match the order in which
 * the values were stored. The fixed-size overloads go through readExactly, which checks the
 * remaining byte count first, and text goes through readCountedText. Both rely on mSize, taken
 * once on opening, and on mPosition, which follows the bytes consumed. Since no keys exist to
 * resynchronise on, one value read with the wrong width shifts everything after it.
 */
#include "Kernel/IO/BinaryReader.h"

#include "Common/onRTTIRepository.h"
#include "Kernel/IO/LittleEndian.h"
#include "Kernel/IO/StoredTextEncoding.h"

#include <cmath>
#include <sys/stat.h>

#include <cstring>
#include <vector>

ON_IMPLEMENT_RTTI(BinaryReader, InputSerializer);
onRTTI BinaryWriter::s_RTTI("BinaryWriter", &OutputSerializer::s_RTTI, nullptr);

// The "rb+" mode needs an existing file that may also be written, though only reads are made here.
// If the size cannot be obtained, mSize stays 0 and reads fail as at the end of the file.
BinaryReader::BinaryReader(char const* path) : mFile(path ? std::fopen(path, "rb+") : nullptr)
{
    struct stat info;
    if (mFile && fstat(fileno(mFile.get()), &info) == 0 && info.st_size > 0)
        mSize = static_cast<uint64_t>(info.st_size);
}

BinaryReader::~BinaryReader() = default;

bool BinaryReader::readExactly(void* buffer, size_t length)
{
    // Checked before fread, so a value cut off by the end of the file consumes nothing.
    if (!mFile || length > remaining())
        return false;
    size_t got = std::fread(buffer, 1, length, mFile.get());
    // Advances by what really arrived, so that mPosition matches the stream even after a short
    // read.
    mPosition += got;
    return got == length;
}

bool BinaryReader::readCountedText(std::string& text)
{
    uint8_t countBytes[4];
    // With fewer than 4 bytes left the count becomes 0, which gives an empty text and true; with
    // no file open the result is false and the text is untouched.
    uint32_t count = readExactly(countBytes, 4) ? LittleEndian::getU32(countBytes) : 0;
    if (!mFile)
        return false;
    // A count beyond the end of the file takes what is left.
    size_t length = static_cast<size_t>(std::min<uint64_t>(count, remaining()));
    text.clear();
    if (length == 0)
        return true;
    std::vector<char> bytes(length);
    if (!readExactly(bytes.data(), length))
        return false;
    // The text ends at the first zero byte, but the whole counted length has been consumed, so the
    // next value starts in the right place.
    text.assign(bytes.data(), strnlen(bytes.data(), length));
    return true;
}

void BinaryReader::nviIo(ISerializerKey*, bool& value)
{
    uint8_t byte;
    if (readExactly(&byte, 1))
        value = byte != 0;
}

void BinaryReader::nviIo(ISerializerKey*, int& value)
{
    uint8_t bytes[4];
    if (readExactly(bytes, 4))
        value = static_cast<int>(LittleEndian::getU32(bytes));
}

void BinaryReader::nviIo(ISerializerKey*, unsigned int& value)
{
    uint8_t bytes[4];
    if (readExactly(bytes, 4))
        value = LittleEndian::getU32(bytes);
}

void BinaryReader::nviIo(ISerializerKey*, float& value)
{
    // An infinity or a NaN is damage: the variable keeps its default.
    uint8_t bytes[4];
    // The 4 bytes are consumed even when the value is rejected, so the following values stay
    // aligned.
    if (readExactly(bytes, 4))
        if (float const stored = LittleEndian::toFloat(LittleEndian::getU32(bytes)); std::isfinite(stored))
            value = stored;
}

void BinaryReader::nviIo(ISerializerKey*, double& value)
{
    uint8_t bytes[8];
    if (readExactly(bytes, 8))
        if (double const stored = LittleEndian::toDouble(LittleEndian::getU64(bytes)); std::isfinite(stored))
            value = stored;
}

void BinaryReader::nviIo(ISerializerKey*, std::string& value)
{
    std::string text;
    if (readCountedText(text))
        value = std::move(text);
}

void BinaryReader::nviIo(ISerializerKey*, onRetainedPtr<NSString>& value)
{
    // Files of this form hold platform strings in the NeXTSTEP encoding.
    std::string text;
    if (readCountedText(text))
        value = onRetainedPtr<NSString>(StoredTextEncoding::fromNextstep(text));
}

void BinaryReader::serializeNumElementsInScopeSeries(unsigned int& count)
{
    uint8_t bytes[4];
    if (!readExactly(bytes, 4))
        return;
    // Every element of a real file takes at least one byte.
    count = static_cast<unsigned int>(std::min<uint64_t>(LittleEndian::getU32(bytes), remaining()));
}

// Consumes the hash from the stream, so it must be called exactly where the type was stored,
// before the object's own values.
onRTTI const* BinaryReader::beginDecodeType()
{
    onSdbmHashedString type;
    io("___type", type);
    return onRTTIRepository::Instance()->getType(type);
}
