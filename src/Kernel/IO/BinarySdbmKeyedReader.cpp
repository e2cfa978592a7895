#include "Kernel/IO/BinarySdbmKeyedReader.h"

#include "Kernel/IO/LittleEndian.h"
#include "Kernel/IO/SdbmSerializerKey.h"

ON_IMPLEMENT_RTTI(BinarySdbmKeyedReader, BinaryKeyedReader);

BinarySdbmKeyedReader::BinarySdbmKeyedReader(onPointer<BinarySource> source, bool serializeResourcesExternally)
    : BinaryKeyedReader(serializeResourcesExternally)
{
    readFromSourceNow(source);
}

onPointer<ISerializerKey> BinarySdbmKeyedReader::createKey(char const* name) const
{
    return onPointer<ISerializerKey>(new SdbmSerializerKey(onSdbmHashedString(name)));
}

bool BinarySdbmKeyedReader::readKey(onPointer<BinarySource> const& source, onPointer<ISerializerKey>& key)
{
    uint8_t bytes[4];
    if (!readExactly(source, bytes, 4))
        return false;
    key = new SdbmSerializerKey(onSdbmHashedString::fromHash(LittleEndian::getU32(bytes)));
    return true;
}
