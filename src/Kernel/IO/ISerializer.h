#pragma once
// The one symmetric serializer. A model names each field once with io(key, field); a writer
// stores the value, a reader overwrites the variable only when the stream holds a value for the
// key in the open scope, so defaults set before reading survive missing keys. Scopes nest
// fields; a series is a scope holding "num_elements" and the elements under one element key;
// a polymorphic object is a scope holding its stored type and then its fields.
//
// No read fails and none is reported. Objects rebuilt from a stored type are built only when
// the stored class is the expected class or one derived from it; anything else is dropped and
// logged, and the pointer becomes empty.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSdbmHashedString.h"
#include "Common/onSmartObject.h"
#include "Kernel/IO/ISerializerKey.h"

#include <algorithm>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class onColor;
class onVector2;
template <typename T> class onResourcePtr;

class ISerializer : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    // The key the default createKey makes: the name as text, compared byte by byte.
    class StringKey final : public ISerializerKey
    {
    public:
        // The text is copied, so keys built in reused buffers stay valid.
        explicit StringKey(char const* name) : mString(name ? name : "") {}
        bool equals(ISerializerKey const* other) const override;
        bool lessthan(ISerializerKey const* other) const override;
        char const* getAsString() const override { return mString.c_str(); }

    private:
        std::string mString;
    };

    struct ScopeDescriptor
    {
        // Keeps mKey alive, unless the form keeps it alive itself (see keyForScope).
        onPointer<ISerializerKey> mHolder;
        ISerializerKey* mKey = nullptr;
        bool mIsSeries = false;
    };

    // Passed as a scope name: no scope is opened and none is closed.
    static constexpr char const* NoScope = nullptr;

    // A scope for the guard's lifetime (nothing at all for NoScope).
    class Scope
    {
    public:
        Scope(ISerializer* serializer, char const* name, bool isSeries = false)
            : mSerializer(name != NoScope ? serializer : nullptr)
        {
            if (mSerializer)
                mSerializer->pushScope(name, isSeries);
        }
        ~Scope()
        {
            if (mSerializer)
                mSerializer->popScope();
        }
        Scope(Scope const&) = delete;
        Scope& operator=(Scope const&) = delete;

    private:
        ISerializer* mSerializer;
    };

    ISerializer();
    ~ISerializer() override;

    // Hooks -----------------------------------------------------------------------------------
    // Whether the form stores keys (values found by key in any order, unasked values skipped).
    virtual bool supportsKeys() const = 0;
    virtual bool isReading() const = 0;
    virtual onPointer<ISerializerKey> createKey(char const* name) const;
    // Exchanges the element count of the series just opened ("num_elements", unsigned).
    virtual void serializeNumElementsInScopeSeries(unsigned int& count);
    virtual void onScopePushed(ISerializerKey* key);
    virtual void onScopePopped(ISerializerKey* key);
    // The stored type of the polymorphic object whose scope is open; null when none or unknown.
    virtual onRTTI const* beginDecodeType() = 0;
    virtual void endDecodeType() = 0;
    virtual void beginEncodeType(onRTTI const* type) = 0;
    virtual void endEncodeType() = 0;
    // The serializer that exchanges a resource kept as an inner stream. Empty means this
    // serializer itself, in place (the default).
    virtual onPointer<ISerializer> createSerializerForInnerStreamOfType(onRTTI const* type);
    virtual void storeInnerStreamOfType(ISerializer* inner, onRTTI const* type);

    // Values ----------------------------------------------------------------------------------
    void io(char const* key, bool& value) { ioByName(key, value); }
    void io(char const* key, int& value) { ioByName(key, value); }
    void io(char const* key, unsigned int& value) { ioByName(key, value); }
    void io(char const* key, float& value) { ioByName(key, value); }
    void io(char const* key, double& value) { ioByName(key, value); }
    void io(char const* key, std::string& value) { ioByName(key, value); }
    void io(char const* key, onRetainedPtr<NSString>& value) { ioByName(key, value); }
    // A hashed name travels as its bare 32-bit hash through the unsigned hook.
    void io(char const* key, onHashedString& value);
    // A scope under the name (none for NoScope) holding "r", "g", "b", "a".
    void io(char const* name, onColor& value);
    // A scope under the name (none for NoScope) holding "x", "y".
    void io(char const* name, onVector2& value);

    // Series of primitives.
    void serialize(char const* seriesKey, char const* elementKey, std::vector<bool>& values);
    void serialize(char const* seriesKey, char const* elementKey, std::vector<int>& values);
    void serialize(char const* seriesKey, char const* elementKey, std::vector<onVector2>& values);

    // Scopes ----------------------------------------------------------------------------------
    void pushScope(char const* name, bool isSeries);
    // Closes the innermost scope; does nothing when none is open.
    void popScope();
    bool isCurrentScopeASeries() const;
    std::vector<ScopeDescriptor> const& getActiveScopes() const { return mActiveScopes; }

    void setSerializeResourcesExternally(bool value) { mSerializeResourcesExternally = value; }
    bool getSerializeResourcesExternally() const { return mSerializeResourcesExternally; }

    // Templates over the program's own types -------------------------------------------------

    // A series of values: each element a scope under the element key.
    template <typename T> void serialize(char const* seriesKey, char const* elementKey, std::vector<T>& values);

    // One counted pointer to a non-polymorphic class (never written empty).
    template <typename T> void serialize(char const* key, onPointer<T>& pointer);

    // Always builds a new T from the scope under the key (from defaults when it is missing).
    template <typename T> onPointer<T> deserializeObject(char const* key);

    template <typename T>
    void serialize(char const* seriesKey, char const* elementKey, std::vector<onPointer<T>>& pointers);

    // One polymorphic object; an empty pointer is an empty scope.
    template <typename T> void serializePolymorphic(char const* key, onPointer<T>& pointer);

    template <typename T>
    void serializePolymorphic(char const* seriesKey, char const* elementKey, std::vector<onPointer<T>>& pointers);

    // A map from a hashed name to a polymorphic object; written in ascending hash order, and
    // on reading the first entry of a name stays.
    template <typename K, typename V>
    void serialize(char const* seriesKey, char const* elementKey, std::map<K, onPointer<V>>& map);

    // A server resource exchanged whole (id keys, then its fields).
    template <typename T> void serializeAsInnerStream(onResourcePtr<T>& resource);

protected:
    virtual void nviIo(ISerializerKey* key, bool& value) = 0;
    virtual void nviIo(ISerializerKey* key, int& value) = 0;
    virtual void nviIo(ISerializerKey* key, unsigned int& value) = 0;
    virtual void nviIo(ISerializerKey* key, float& value) = 0;
    virtual void nviIo(ISerializerKey* key, double& value) = 0;
    virtual void nviIo(ISerializerKey* key, std::string& value) = 0;
    virtual void nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value) = 0;

    // One value exchange (io) under its name. By default nviIo with the key from keyForValue;
    // a form may answer the name directly, sparing the key and a second virtual call per value.
    virtual void ioByName(char const* name, bool& value);
    virtual void ioByName(char const* name, int& value);
    virtual void ioByName(char const* name, unsigned int& value);
    virtual void ioByName(char const* name, float& value);
    virtual void ioByName(char const* name, double& value);
    virtual void ioByName(char const* name, std::string& value);
    virtual void ioByName(char const* name, onRetainedPtr<NSString>& value);

    // Opens the scope just pushed under its name: by default fills in its key from keyForScope
    // and calls onScopePushed; a form may do both in one step.
    virtual void openScope(char const* name, ScopeDescriptor& scope);

    // The key of one value exchange (io). By default a new key from createKey, kept alive by
    // `holder`. A form whose nviIo never keeps the key nor calls io again may answer one key it
    // reuses, sparing an allocation per value.
    virtual ISerializerKey* keyForValue(char const* name, onPointer<ISerializerKey>& holder);
    // The key of a scope being opened. By default a new key from createKey, kept alive by
    // `holder`. A form may answer a key it keeps alive itself for as long as the scope is open
    // (leaving `holder` empty), sparing the reference counting of a scope per element.
    virtual ISerializerKey* keyForScope(char const* name, onPointer<ISerializerKey>& holder);

    // Never reserve more than this many elements ahead of reading them.
    static constexpr unsigned int kMaxReservedElements = 4096;

private:
    template <typename T>
    void serializePodVector(char const* seriesKey, char const* elementKey, std::vector<T>& values);

    // The object a stored type builds, as a T; null (logged) when the type is not a T.
    template <typename T> onPointer<T> createPolymorphicObject(onRTTI const* type);
    static void logRejectedType(onRTTI const* type, onRTTI const* expected);

    std::vector<ScopeDescriptor> mActiveScopes;
    bool mSerializeResourcesExternally = true;
};

// Directions --------------------------------------------------------------------------------

class OutputSerializer : public ISerializer
{
public:
    ON_DECLARE_RTTI
    bool isReading() const override { return false; }
};

class InputSerializer : public ISerializer
{
public:
    ON_DECLARE_RTTI
    bool isReading() const override { return true; }
};

// Template definitions ----------------------------------------------------------------------

template <typename T>
void ISerializer::serializePodVector(char const* seriesKey, char const* elementKey, std::vector<T>& values)
{
    if (seriesKey != NoScope)
        pushScope(seriesKey, true);
    unsigned int count = static_cast<unsigned int>(values.size());
    serializeNumElementsInScopeSeries(count);
    if (isReading()) {
        values.clear();
        values.reserve(std::min(count, kMaxReservedElements));
        for (unsigned int i = 0; i < count; ++i) {
            // An element without a stored value reads as a zero value.
            T element{};
            io(elementKey, element);
            values.push_back(element);
        }
    } else {
        for (unsigned int i = 0; i < count && i < values.size(); ++i) {
            T element = values[i];
            io(elementKey, element);
        }
    }
    if (seriesKey != NoScope)
        popScope();
}

template <typename T> void ISerializer::serialize(char const* seriesKey, char const* elementKey, std::vector<T>& values)
{
    Scope series(this, seriesKey, true);
    unsigned int count = static_cast<unsigned int>(values.size());
    serializeNumElementsInScopeSeries(count);
    if (isReading()) {
        values.clear();
        values.reserve(std::min(count, kMaxReservedElements));
        for (unsigned int i = 0; i < count; ++i) {
            Scope element(this, elementKey, false);
            if constexpr (std::is_constructible_v<T, ISerializer*>) {
                values.emplace_back(static_cast<ISerializer*>(this));
            } else {
                T value{};
                value.serialize(this);
                values.push_back(std::move(value));
            }
        }
    } else {
        for (unsigned int i = 0; i < count && i < values.size(); ++i) {
            Scope element(this, elementKey, false);
            values[i].serialize(this);
        }
    }
}

template <typename T> void ISerializer::serialize(char const* key, onPointer<T>& pointer)
{
    if (isReading()) {
        pointer = deserializeObject<T>(key);
        return;
    }
    Scope scope(this, key, false);
    if (pointer)
        pointer->serialize(this);
}

template <typename T> onPointer<T> ISerializer::deserializeObject(char const* key)
{
    Scope scope(this, key, false);
    return onPointer<T>(new T(static_cast<ISerializer*>(this)));
}

template <typename T>
void ISerializer::serialize(char const* seriesKey, char const* elementKey, std::vector<onPointer<T>>& pointers)
{
    Scope series(this, seriesKey, true);
    unsigned int count = static_cast<unsigned int>(pointers.size());
    serializeNumElementsInScopeSeries(count);
    if (isReading()) {
        pointers.clear();
        pointers.resize(count);
    }
    for (unsigned int i = 0; i < count && i < pointers.size(); ++i)
        serialize(elementKey, pointers[i]);
}

template <typename T> onPointer<T> ISerializer::createPolymorphicObject(onRTTI const* type)
{
    if (!type)
        return onPointer<T>();
    onRTTI const* expected = &std::remove_cv_t<T>::s_RTTI;
    if (!type->IsKindOf(expected)) {
        logRejectedType(type, expected);
        return onPointer<T>();
    }
    onPointer<onSmartObject> object(type->DeserializeObject(this));
    if (!object)
        return onPointer<T>();
    T* typed = dynamic_cast<T*>(object.get());
    if (!typed) {
        logRejectedType(type, expected);
        return onPointer<T>();
    }
    return onPointer<T>(typed);
}

template <typename T> void ISerializer::serializePolymorphic(char const* key, onPointer<T>& pointer)
{
    Scope scope(this, key, false);
    if (isReading()) {
        onRTTI const* type = beginDecodeType();
        pointer = createPolymorphicObject<T>(type);
        endDecodeType();
        return;
    }
    if (!pointer)
        return;
    beginEncodeType(pointer->GetRTTI());
    pointer->serialize(this);
    endEncodeType();
}

template <typename T>
void ISerializer::serializePolymorphic(char const* seriesKey, char const* elementKey,
                                       std::vector<onPointer<T>>& pointers)
{
    Scope series(this, seriesKey, true);
    unsigned int count = static_cast<unsigned int>(pointers.size());
    serializeNumElementsInScopeSeries(count);
    if (isReading()) {
        pointers.clear();
        pointers.resize(count);
    }
    for (unsigned int i = 0; i < count && i < pointers.size(); ++i)
        serializePolymorphic(elementKey, pointers[i]);
}

template <typename K, typename V>
void ISerializer::serialize(char const* seriesKey, char const* elementKey, std::map<K, onPointer<V>>& map)
{
    Scope series(this, seriesKey, true);
    unsigned int count = static_cast<unsigned int>(map.size());
    serializeNumElementsInScopeSeries(count);
    if (isReading()) {
        map.clear();
        for (unsigned int i = 0; i < count; ++i) {
            K name{};
            onPointer<V> value;
            Scope entry(this, elementKey, false);
            io("key", name);
            serializePolymorphic("value", value);
            map.emplace(name, value);
        }
        return;
    }
    for (auto& [entryKey, value] : map) {
        Scope entry(this, elementKey, false);
        K name = entryKey;
        io("key", name);
        serializePolymorphic("value", value);
    }
}

template <typename T> void ISerializer::serializeAsInnerStream(onResourcePtr<T>& resource)
{
    onRTTI const* type = &T::s_RTTI;
    onPointer<ISerializer> inner = createSerializerForInnerStreamOfType(type);
    ISerializer* target = inner ? inner.get() : this;
    onPointer<T> object(resource.getOrLoadFromInMemoryCache());
    // The resource must be present; without it there is nothing to exchange.
    if (!object)
        return;
    object->serialize(target);
    if (isReading())
        resource.reset(object.get());
    else
        storeInnerStreamOfType(target, type);
}
