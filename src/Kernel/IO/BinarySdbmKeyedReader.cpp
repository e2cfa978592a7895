/*
 * Looks up scopes by the sdbm hash of their name and keeps the key objects in a 64-slot cache, so
 * that reopening a scope needs no allocation. Creating a key, asking for a scope's key and opening
 * a scope all go through scopeKeySlot, which replaces a slot's key when another hash claims it.
 */
#include "Kernel/IO/BinarySdbmKeyedReader.h"

ON_IMPLEMENT_RTTI(BinarySdbmKeyedReader, BinaryKeyedReader);

BinarySdbmKeyedReader::BinarySdbmKeyedReader(onPointer<BinarySource> source, bool serializeResourcesExternally)
    : BinaryKeyedReader(serializeResourcesExternally, KeyForm::SdbmHash)
{
    readFromSourceNow(source);
}

inline SdbmSerializerKey* BinarySdbmKeyedReader::scopeKeySlot(uint32_t hash) const
{
    // Different hashes can share a slot: 5 and 69 both map to slot 5. The full hash is therefore
    // compared before a key is reused.
    onPointer<SdbmSerializerKey>& slot = mScopeKeys[hash % mScopeKeys.size()];
    if (slot && slot->getHash().getHash() == hash) [[likely]]
        return slot.get();
    // The slot's key is put out; a scope still open with it holds it without a reference, so
    // then it is kept until the reader goes.
    if (slot) {
        for (auto const& open : getActiveScopes()) {
            if (open.mKey == slot.get()) {
                mRetiredScopeKeys.push_back(slot);
                break;
            }
        }
    }
    slot = onPointer<SdbmSerializerKey>(new SdbmSerializerKey(onSdbmHashedString::fromHash(hash)));
    return slot.get();
}

onPointer<ISerializerKey> BinarySdbmKeyedReader::createKey(char const* name) const
{
    return onPointer<ISerializerKey>(scopeKeySlot(onSdbmHash(name)));
}

// The holder is left unset because the cache, or the retired list, owns the key.
ISerializerKey* BinarySdbmKeyedReader::keyForScope(char const* name, onPointer<ISerializerKey>&)
{
    return scopeKeySlot(onSdbmHash(name));
}

void BinarySdbmKeyedReader::openScope(char const* name, ScopeDescriptor& scope)
{
    uint32_t const hash = onSdbmHash(name);
    scope.mKey = scopeKeySlot(hash);
    enterScope(hash);
}
