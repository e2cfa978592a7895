#include "Kernel/IO/BinarySdbmKeyedReader.h"

ON_IMPLEMENT_RTTI(BinarySdbmKeyedReader, BinaryKeyedReader);

BinarySdbmKeyedReader::BinarySdbmKeyedReader(onPointer<BinarySource> source, bool serializeResourcesExternally)
    : BinaryKeyedReader(serializeResourcesExternally, KeyForm::SdbmHash), mValueKey(new SdbmSerializerKey({}))
{
    readFromSourceNow(source);
}

onPointer<ISerializerKey> BinarySdbmKeyedReader::createKey(char const* name) const
{
    uint32_t const hash = onSdbmHash(name);
    onPointer<SdbmSerializerKey>& slot = mScopeKeys[hash % mScopeKeys.size()];
    if (!slot || slot->getHash().getHash() != hash)
        slot = onPointer<SdbmSerializerKey>(new SdbmSerializerKey(onSdbmHashedString::fromHash(hash)));
    return onPointer<ISerializerKey>(slot);
}

ISerializerKey* BinarySdbmKeyedReader::keyForValue(char const* name, onPointer<ISerializerKey>&)
{
    mValueKey->reset(onSdbmHashedString(name));
    return mValueKey.get();
}
