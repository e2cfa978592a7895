/*
 * Routes the named values of a model to the hooks of the concrete form and keeps the stack of open
 * scopes. An io call reaches ioByName, which gets a key from keyForValue and hands key and
 * variable to nviIo, so reading and writing share one path. pushScope and popScope maintain the
 * stack and tell the form through onScopePushed and onScopePopped; each push needs its pop,
 * innermost first.
 */
#include "Kernel/IO/ISerializer.h"

#include "Host/Foundation/Log.h"

#include <cstring>

ON_IMPLEMENT_RTTI(ISerializer, onSmartObject);
ON_IMPLEMENT_RTTI(OutputSerializer, ISerializer);
ON_IMPLEMENT_RTTI(InputSerializer, ISerializer);

bool ISerializer::StringKey::equals(ISerializerKey const* other) const
{
    return std::strcmp(getAsString(), other->getAsString()) == 0;
}

bool ISerializer::StringKey::lessthan(ISerializerKey const* other) const
{
    // Byte order, so "Z" sorts before "a"; it agrees with equals, as a map of keys requires.
    return std::strcmp(getAsString(), other->getAsString()) < 0;
}

ISerializer::ISerializer()
{
    // Models nest a few scopes deep: room for them at once rather than growing step by step.
    mActiveScopes.reserve(8);
}
ISerializer::~ISerializer() = default;

onPointer<ISerializerKey> ISerializer::createKey(char const* name) const
{
    return onPointer<ISerializerKey>(new StringKey(name));
}

ISerializerKey* ISerializer::keyForValue(char const* name, onPointer<ISerializerKey>& holder)
{
    holder = createKey(name);
    return holder.get();
}

ISerializerKey* ISerializer::keyForScope(char const* name, onPointer<ISerializerKey>& holder)
{
    holder = createKey(name);
    return holder.get();
}

// Goes through io like a value, so a form without keys meets the count ahead of the elements.
void ISerializer::serializeNumElementsInScopeSeries(unsigned int& count) { io("num_elements", count); }

void ISerializer::onScopePushed(ISerializerKey*) {}
void ISerializer::onScopePopped(ISerializerKey*) {}

onPointer<ISerializer> ISerializer::createSerializerForInnerStreamOfType(onRTTI const*)
{
    return onPointer<ISerializer>();
}

void ISerializer::storeInnerStreamOfType(ISerializer*, onRTTI const*) {}

void ISerializer::ioByName(char const* name, bool& value)
{
    // Lives in this frame so that the key survives until nviIo returns; it stays empty when the
    // form lends its own key.
    onPointer<ISerializerKey> holder;
    nviIo(keyForValue(name, holder), value);
}

void ISerializer::ioByName(char const* name, int& value)
{
    onPointer<ISerializerKey> holder;
    nviIo(keyForValue(name, holder), value);
}

void ISerializer::ioByName(char const* name, unsigned int& value)
{
    onPointer<ISerializerKey> holder;
    nviIo(keyForValue(name, holder), value);
}

void ISerializer::ioByName(char const* name, float& value)
{
    onPointer<ISerializerKey> holder;
    nviIo(keyForValue(name, holder), value);
}

void ISerializer::ioByName(char const* name, double& value)
{
    onPointer<ISerializerKey> holder;
    nviIo(keyForValue(name, holder), value);
}

void ISerializer::ioByName(char const* name, std::string& value)
{
    onPointer<ISerializerKey> holder;
    nviIo(keyForValue(name, holder), value);
}

void ISerializer::ioByName(char const* name, onRetainedPtr<NSString>& value)
{
    onPointer<ISerializerKey> holder;
    nviIo(keyForValue(name, holder), value);
}

void ISerializer::io(char const* key, onHashedString& value)
{
    // Starts from the current hash, so a reader that finds no value leaves the name unchanged.
    unsigned int hash = value.mHashedString;
    io(key, hash);
    value.mHashedString = hash;
}

void ISerializer::serialize(char const* seriesKey, char const* elementKey, std::vector<bool>& values)
{
    // Elements are exchanged through a local copy, since a vector of bool has no bool to refer to.
    serializePodVector(seriesKey, elementKey, values);
}

void ISerializer::serialize(char const* seriesKey, char const* elementKey, std::vector<int>& values)
{
    serializePodVector(seriesKey, elementKey, values);
}

void ISerializer::pushScope(char const* name, bool isSeries)
{
    // The reference points into the vector: a push made while openScope still uses it may move the
    // descriptors.
    ScopeDescriptor& scope = mActiveScopes.emplace_back();
    scope.mIsSeries = isSeries;
    openScope(name, scope);
}

void ISerializer::openScope(char const* name, ScopeDescriptor& scope)
{
    scope.mKey = keyForScope(name, scope.mHolder);
    onScopePushed(scope.mKey);
}

void ISerializer::popScope()
{
    if (mActiveScopes.empty())
        return;
    // The key must outlive its descriptor: the scope is removed first, so onScopePopped sees the
    // parent as innermost, yet still gets a valid key.
    onPointer<ISerializerKey> holder = std::move(mActiveScopes.back().mHolder);
    ISerializerKey* key = mActiveScopes.back().mKey;
    mActiveScopes.pop_back();
    onScopePopped(key);
}

bool ISerializer::isCurrentScopeASeries() const { return !mActiveScopes.empty() && mActiveScopes.back().mIsSeries; }

void ISerializer::logRejectedType(onRTTI const* type, onRTTI const* expected)
{
    ns::logWarning("Stored object of class %s is not a %s; dropped", type->GetClassName(), expected->GetClassName());
}
