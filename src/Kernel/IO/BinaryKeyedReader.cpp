#include "Kernel/IO/BinaryKeyedReader.h"

#include "Common/onRTTIRepository.h"
#include "Host/Foundation/Log.h"
#include "Kernel/IO/BinaryKeyed.h"
#include "Kernel/IO/LittleEndian.h"
#include "Kernel/IO/StoredTextEncoding.h"

#include <algorithm>
#include <cstring>

ON_IMPLEMENT_RTTI(BinaryKeyedReader, InputSerializer);

namespace {

// Values are read in slices of this size, so a stated length is only ever backed by bytes that
// really arrived.
constexpr unsigned int cgReadSlice = 64 * 1024;

} // namespace

// Scope -------------------------------------------------------------------------------------

void BinaryKeyedReader::Scope::addChild(onPointer<ISerializerKey> const& key, onPointer<Scope> const& scope)
{
    mChildScopes[key].entries.push_back(scope);
    ++mEntryCount;
}

void BinaryKeyedReader::Scope::addValue(onPointer<ISerializerKey> const& key, onPointer<DataItem> const& item)
{
    mValues[key].entries.push_back(item);
    ++mEntryCount;
}

// StaticStringKey ---------------------------------------------------------------------------

BinaryKeyedReader::StaticStringKey::StaticStringKey() { std::memset(mName, 0, sizeof mName); }

bool BinaryKeyedReader::StaticStringKey::equals(ISerializerKey const* other) const
{
    return std::strcmp(mName, other->getAsString()) == 0;
}

bool BinaryKeyedReader::StaticStringKey::lessthan(ISerializerKey const* other) const
{
    return std::strcmp(mName, other->getAsString()) < 0;
}

// Reader ------------------------------------------------------------------------------------

BinaryKeyedReader::BinaryKeyedReader(bool serializeResourcesExternally)
{
    setSerializeResourcesExternally(serializeResourcesExternally);
}

void BinaryKeyedReader::readFromSourceNow(onPointer<BinarySource> source) { doCommonConstruction(source); }

bool BinaryKeyedReader::readExactly(onPointer<BinarySource> const& source, void* buffer, unsigned int length)
{
    unsigned int got = source->read(buffer, length);
    mParsedBytes += got;
    return got == length;
}

bool BinaryKeyedReader::readKey(onPointer<BinarySource> const& source, onPointer<ISerializerKey>& key)
{
    uint8_t length = 0;
    if (!readExactly(source, &length, 1))
        return false;
    auto* textKey = new StaticStringKey();
    key = textKey;
    char name[256];
    if (!readExactly(source, name, length))
        return false;
    // The key holds at most 63 characters; the rest of a longer name is consumed and dropped.
    std::memcpy(textKey->mName, name, std::min<size_t>(length, sizeof textKey->mName - 1));
    return true;
}

onPointer<BinaryKeyedReader::DataItem> BinaryKeyedReader::readData(onPointer<BinarySource> const& source)
{
    uint8_t lengthBytes[4];
    if (!readExactly(source, lengthBytes, 4))
        return onPointer<DataItem>();
    uint32_t length = LittleEndian::getU32(lengthBytes);
    onPointer<DataItem> item(new DataItem());
    auto& bytes = item->mBytes;
    while (bytes.size() < length) {
        size_t offset = bytes.size();
        unsigned int slice = std::min<uint32_t>(cgReadSlice, length - uint32_t(offset));
        bytes.resize(offset + slice);
        if (!readExactly(source, bytes.data() + offset, slice))
            return onPointer<DataItem>();
    }
    return item;
}

void BinaryKeyedReader::doCommonConstruction(onPointer<BinarySource> const& source)
{
    std::vector<Scope*> stack;
    char const* problem = nullptr;
    while (source) {
        uint64_t recordStart = mParsedBytes;
        uint8_t marker = 0;
        readExactly(source, &marker, 1);
        if (source->isEmpty())
            break;
        if (marker == BinaryKeyed::ScopeMarkerBegin) {
            onPointer<ISerializerKey> key;
            if (!readKey(source, key)) {
                problem = "a scope key is cut off";
            } else if (stack.size() >= kMaxDepth) {
                problem = "scopes nest too deeply";
            } else {
                onPointer<Scope> scope(new Scope());
                if (stack.empty())
                    mRoot = scope;
                else
                    stack.back()->addChild(key, scope);
                stack.push_back(scope.get());
                continue;
            }
        } else if (marker == BinaryKeyed::DataMarker) {
            onPointer<ISerializerKey> key;
            if (stack.empty()) {
                problem = "a value lies outside every scope";
            } else if (!readKey(source, key)) {
                problem = "a value key is cut off";
            } else if (onPointer<DataItem> item = readData(source)) {
                stack.back()->addValue(key, item);
                continue;
            } else {
                problem = "a value is cut off";
            }
        } else if (marker == BinaryKeyed::ScopeMarkerEnd) {
            if (!stack.empty()) {
                stack.pop_back();
                continue;
            }
            problem = "a scope closes that was never opened";
        } else {
            problem = "an unknown record marker";
        }
        ns::logWarning("Keyed-binary stream: %s at byte %llu; the records before it are kept", problem,
                       static_cast<unsigned long long>(recordStart));
        break;
    }
    mOpenScopes.clear();
    mOpenScopes.push_back(mRoot);
}

BinaryKeyedReader::Scope* BinaryKeyedReader::currentScope() const
{
    return mOpenScopes.empty() ? nullptr : mOpenScopes.back().get();
}

onPointer<BinaryKeyedReader::DataItem> BinaryKeyedReader::findItemAtCurrentScope(ISerializerKey* key)
{
    Scope* scope = currentScope();
    if (!scope)
        return onPointer<DataItem>();
    auto found = scope->mValues.find(static_cast<ISerializerKey const*>(key));
    if (found == scope->mValues.end())
        return onPointer<DataItem>();
    auto& run = found->second;
    if (run.next >= run.entries.size())
        return onPointer<DataItem>();
    onPointer<DataItem> item = run.entries[run.next++];
    item->mRead = true;
    return item;
}

onPointer<BinaryKeyedReader::Scope> BinaryKeyedReader::findScopeAtCurrentScope(ISerializerKey* key)
{
    Scope* scope = currentScope();
    if (!scope)
        return onPointer<Scope>();
    auto found = scope->mChildScopes.find(static_cast<ISerializerKey const*>(key));
    if (found == scope->mChildScopes.end())
        return onPointer<Scope>();
    auto& run = found->second;
    if (run.next >= run.entries.size())
        return onPointer<Scope>();
    onPointer<Scope> child = run.entries[run.next++];
    child->mVisited = true;
    return child;
}

void BinaryKeyedReader::serializeNumElementsInScopeSeries(unsigned int& count)
{
    onPointer<ISerializerKey> key = createKey("num_elements");
    onPointer<DataItem> item = findItemAtCurrentScope(key.get());
    if (!item || item->getLength() < 4)
        return;
    uint32_t stored = LittleEndian::getU32(item->getBytes());
    // Every element is an entry of the series scope: a larger count is damage.
    uint64_t entries = currentScope()->getEntryCount();
    count = static_cast<unsigned int>(std::min<uint64_t>(stored, entries));
}

void BinaryKeyedReader::onScopePushed(ISerializerKey* key) { mOpenScopes.push_back(findScopeAtCurrentScope(key)); }

void BinaryKeyedReader::onScopePopped(ISerializerKey*)
{
    if (!mOpenScopes.empty())
        mOpenScopes.pop_back();
}

onRTTI const* BinaryKeyedReader::beginDecodeType()
{
    onSdbmHashedString type;
    io("___type", type);
    if (type.isNull())
        return nullptr;
    return onRTTIRepository::Instance()->getType(type);
}

// Typed reads: a value shorter than the type's width leaves the variable as it was.

void BinaryKeyedReader::nviIo(ISerializerKey* key, bool& value)
{
    if (auto item = findItemAtCurrentScope(key); item && item->getLength() >= 1)
        value = item->getBytes()[0] != 0;
}

void BinaryKeyedReader::nviIo(ISerializerKey* key, int& value)
{
    if (auto item = findItemAtCurrentScope(key); item && item->getLength() >= 4)
        value = static_cast<int>(LittleEndian::getU32(item->getBytes()));
}

void BinaryKeyedReader::nviIo(ISerializerKey* key, unsigned int& value)
{
    if (auto item = findItemAtCurrentScope(key); item && item->getLength() >= 4)
        value = LittleEndian::getU32(item->getBytes());
}

void BinaryKeyedReader::nviIo(ISerializerKey* key, float& value)
{
    if (auto item = findItemAtCurrentScope(key); item && item->getLength() >= 4)
        value = LittleEndian::toFloat(LittleEndian::getU32(item->getBytes()));
}

void BinaryKeyedReader::nviIo(ISerializerKey* key, double& value)
{
    if (auto item = findItemAtCurrentScope(key); item && item->getLength() >= 8)
        value = LittleEndian::toDouble(LittleEndian::getU64(item->getBytes()));
}

void BinaryKeyedReader::nviIo(ISerializerKey* key, std::string& value)
{
    if (auto item = findItemAtCurrentScope(key))
        value.assign(reinterpret_cast<char const*>(item->getBytes()), item->getLength());
}

void BinaryKeyedReader::nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value)
{
    if (auto item = findItemAtCurrentScope(key)) {
        std::string_view bytes(reinterpret_cast<char const*>(item->getBytes()), item->getLength());
        value = onRetainedPtr<NSString>(StoredTextEncoding::decode(bytes));
    }
}
