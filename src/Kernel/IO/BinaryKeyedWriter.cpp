/*
 * Turns a model's values into a single forward pass of binary records. The typed nviIo overloads
 * encode a value as little-endian bytes and hand it to writeData, which emits marker, key, length
 * and payload. Scope markers come from the push and pop callbacks, and everything except the
 * destructor's last byte goes through writeBytes. The virtual writeKey decides how a key looks, so
 * a subclass can change the key form without touching the record layout. A sink must be given
 * through initialize before values are written, because until then bytes are dropped.
 */
#include "Kernel/IO/BinaryKeyedWriter.h"

#include "Kernel/IO/BinaryKeyed.h"
#include "Kernel/IO/LittleEndian.h"

#include <cstring>

ON_IMPLEMENT_RTTI(BinaryKeyedWriter, OutputSerializer);

BinaryKeyedWriter::BinaryKeyedWriter(bool serializeResourcesExternally)
{
    setSerializeResourcesExternally(serializeResourcesExternally);
}

// Closes the root scope opened by initialize. It writes straight to the sink, and a writer that
// never got a sink writes nothing.
BinaryKeyedWriter::~BinaryKeyedWriter()
{
    if (mSink) {
        uint8_t end = BinaryKeyed::ScopeMarkerEnd;
        mSink->write(&end, 1);
    }
}

// Must run once the most derived constructor body has been reached: createKey and, through
// onScopePushed, writeKey are virtual, and a call from this class's own constructor would bypass a
// subclass's overrides and write the root key in the wrong form.
void BinaryKeyedWriter::initialize(onPointer<BinarySink> sink)
{
    mSink = sink;
    onPointer<ISerializerKey> root = createKey("root");
    onScopePushed(root.get());
}

void BinaryKeyedWriter::writeBytes(void const* bytes, unsigned int length)
{
    if (mSink && length)
        mSink->write(bytes, length);
}

void BinaryKeyedWriter::writeKey(ISerializerKey* key)
{
    char const* name = key->getAsString();
    // For example, a 300-character name is stored as length 44 (300 - 256) followed by its first
    // 44 characters, so the count and the bytes after it still agree.
    size_t length = std::strlen(name);
    // One length byte: only its low 8 bits are stored, and that many characters follow.
    uint8_t stored = uint8_t(length);
    writeBytes(&stored, 1);
    writeBytes(name, stored);
}

// With text keys, the int 5 under "hp" takes 12 bytes: the marker, 02 'h' 'p', 04 00 00 00, 05 00
// 00 00. A zero length still writes the marker, key and size; only the payload is left out.
void BinaryKeyedWriter::writeData(ISerializerKey* key, unsigned int length, void const* bytes)
{
    uint8_t marker = BinaryKeyed::DataMarker;
    writeBytes(&marker, 1);
    writeKey(key);
    uint8_t size[4];
    LittleEndian::putU32(size, length);
    writeBytes(size, 4);
    writeBytes(bytes, length);
}

void BinaryKeyedWriter::onScopePushed(ISerializerKey* key)
{
    uint8_t marker = BinaryKeyed::ScopeMarkerBegin;
    writeBytes(&marker, 1);
    writeKey(key);
}

void BinaryKeyedWriter::onScopePopped(ISerializerKey*)
{
    uint8_t marker = BinaryKeyed::ScopeMarkerEnd;
    writeBytes(&marker, 1);
}

// The type travels as an ordinary value under the reserved key "___type". A null type is written
// with a default-constructed hash.
void BinaryKeyedWriter::beginEncodeType(onRTTI const* type)
{
    onSdbmHashedString hash = type ? type->GetNameHash() : onSdbmHashedString();
    io("___type", hash);
}

void BinaryKeyedWriter::nviIo(ISerializerKey* key, bool& value)
{
    uint8_t byte = value ? 1 : 0;
    writeData(key, 1, &byte);
}

void BinaryKeyedWriter::nviIo(ISerializerKey* key, int& value)
{
    uint8_t bytes[4];
    LittleEndian::putU32(bytes, static_cast<uint32_t>(value));
    writeData(key, 4, bytes);
}

void BinaryKeyedWriter::nviIo(ISerializerKey* key, unsigned int& value)
{
    uint8_t bytes[4];
    LittleEndian::putU32(bytes, value);
    writeData(key, 4, bytes);
}

void BinaryKeyedWriter::nviIo(ISerializerKey* key, float& value)
{
    uint8_t bytes[4];
    LittleEndian::putU32(bytes, LittleEndian::fromFloat(value));
    writeData(key, 4, bytes);
}

void BinaryKeyedWriter::nviIo(ISerializerKey* key, double& value)
{
    uint8_t bytes[8];
    LittleEndian::putU64(bytes, LittleEndian::fromDouble(value));
    writeData(key, 8, bytes);
}

void BinaryKeyedWriter::nviIo(ISerializerKey* key, std::string& value)
{
    writeData(key, static_cast<unsigned int>(value.size()), value.data());
}

void BinaryKeyedWriter::nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value)
{
    std::string const& text = value.str();
    writeData(key, static_cast<unsigned int>(text.size()), text.data());
}
