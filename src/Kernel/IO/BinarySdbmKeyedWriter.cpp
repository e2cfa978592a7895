/*
 * Replaces the text keys of the base writer with fixed 4-byte name hashes, leaving the record
 * layout as it is. Construction already writes the opening of the root scope into the sink.
 */
#include "Kernel/IO/BinarySdbmKeyedWriter.h"

#include "Kernel/IO/LittleEndian.h"
#include "Kernel/IO/SdbmSerializerKey.h"

#include <typeinfo>

ON_IMPLEMENT_RTTI(BinarySdbmKeyedWriter, BinaryKeyedWriter);

BinarySdbmKeyedWriter::BinarySdbmKeyedWriter(onPointer<BinarySink> sink, bool serializeResourcesExternally)
    : BinaryKeyedWriter(serializeResourcesExternally)
{
    // Called here and not in the base constructor, so that the root key is made and written by
    // this class's overrides.
    initialize(sink);
}

onPointer<ISerializerKey> BinarySdbmKeyedWriter::createKey(char const* name) const
{
    return onPointer<ISerializerKey>(new SdbmSerializerKey(onSdbmHashedString(name)));
}

// The key must not be null. The exact type test makes the static_cast valid; a class derived from
// SdbmSerializerKey would take the text path. The hash of "root", 0xEF20C9C2, is written as C2 C9
// 20 EF.
void BinarySdbmKeyedWriter::writeKey(ISerializerKey* key)
{
    // Keys come from createKey; any other kind is hashed from its text.
    onSdbmHashedString hash = typeid(*key) == typeid(SdbmSerializerKey)
                                  ? static_cast<SdbmSerializerKey*>(key)->getHash()
                                  : onSdbmHashedString(key->getAsString());
    uint8_t bytes[4];
    LittleEndian::putU32(bytes, hash.getHash());
    writeBytes(bytes, 4);
}
