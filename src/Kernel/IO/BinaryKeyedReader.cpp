#include "Kernel/IO/BinaryKeyedReader.h"

#include "Common/onRTTIRepository.h"
#include "Host/Foundation/Log.h"
#include "Kernel/IO/BinaryKeyed.h"
#include "Kernel/IO/LittleEndian.h"
#include "Kernel/IO/StoredTextEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ON_IMPLEMENT_RTTI(BinaryKeyedReader, InputSerializer);

namespace {

// The source is read in slices of this size, so the buffer only ever grows by bytes that really
// arrived.
constexpr unsigned int cgReadSlice = 64 * 1024;

} // namespace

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

// Parsing -----------------------------------------------------------------------------------

BinaryKeyedReader::BinaryKeyedReader(bool serializeResourcesExternally, KeyForm form) : mForm(form)
{
    setSerializeResourcesExternally(serializeResourcesExternally);
    mOpenScopes.reserve(8);
}

void BinaryKeyedReader::readFromSourceNow(onPointer<BinarySource> source)
{
    mBytes.clear();
    mEntries.clear();
    mOrdered.clear();
    mTextKeys.clear();
    mRoot = kNone;
    mDamage = nullptr;
    mLastByteEndsStream = true;
    if (source)
        loadBytes(*source);
    source.reset();
    parse();
    mOpenScopes.clear();
    mOpenScopes.push_back(openScopeAt(mRoot));
}

BinaryKeyedReader::OpenScope BinaryKeyedReader::openScopeAt(uint32_t scope) const
{
    if (scope == kNone)
        return OpenScope{kNone, 0, 0, 0, kNone, kNone};
    Entry const& entry = mEntries[scope];
    return OpenScope{scope, scope + 1, scope + 1 + entry.size, entry.begin, kNone, kNone};
}

void BinaryKeyedReader::loadBytes(BinarySource& source)
{
    // A source that knows its size is read at once; any other through a small buffer, so the
    // stored bytes only ever grow by bytes that really arrived. Offsets are 32-bit: a stream
    // is read up to 4 GiB.
    constexpr size_t kMaxBytes = UINT32_MAX;
    if (size_t known = std::min(source.remainingSize(), kMaxBytes)) {
        mBytes.resize(known);
        mBytes.resize(source.read(mBytes.data(), unsigned(known)));
        mLastByteEndsStream = source.isEmpty();
        if (mBytes.size() < known || source.isEmpty())
            return;
    }
    uint8_t slice[cgReadSlice];
    while (mBytes.size() < kMaxBytes) {
        unsigned int got = source.read(slice, unsigned(std::min<size_t>(cgReadSlice, kMaxBytes - mBytes.size())));
        mBytes.insert(mBytes.end(), slice, slice + got);
        // A source that does not know its size (a file) tells its end only after a read came up
        // short; its last byte was read before that and counts.
        mLastByteEndsStream = false;
        if (got < cgReadSlice || source.isEmpty())
            break;
    }
}

inline bool BinaryKeyedReader::readKeyAt(size_t& position, uint32_t& key)
{
    size_t const end = mBytes.size();
    if (mForm == KeyForm::SdbmHash) [[likely]] {
        if (end - position < 4)
            return false;
        key = LittleEndian::getU32(mBytes.data() + position);
        position += 4;
        return true;
    }
    return readTextKeyAt(position, key);
}

bool BinaryKeyedReader::readTextKeyAt(size_t& position, uint32_t& key)
{
    size_t const end = mBytes.size();
    if (position >= end)
        return false;
    size_t length = mBytes[position++];
    if (end - position < length)
        return false;
    // The key holds at most 63 characters and, compared as a C string, ends at a zero byte.
    char const* name = reinterpret_cast<char const*>(mBytes.data() + position);
    std::string text(name, strnlen(name, std::min<size_t>(length, 63)));
    position += length;
    key = mTextKeys.try_emplace(std::move(text), uint32_t(mTextKeys.size())).first->second;
    return true;
}

void BinaryKeyedReader::parse()
{
    // The open scopes, innermost last: the index of each one's entry and how many entries of
    // its own it has so far. Nesting is bounded, so this needs no allocation.
    uint32_t stack[kMaxDepth];
    uint32_t counts[kMaxDepth];
    size_t depth = 0;
    // The table is filled through a local pointer and grown by hand: the records are most of
    // the work of a read. About one entry per eight bytes at most in the streams the game
    // writes; a guess, not a bound.
    mEntries.resize(mBytes.size() / 8 + 16);
    Entry* table = mEntries.data();
    uint32_t capacity = uint32_t(mEntries.size());
    uint32_t used = 0;
    auto const add = [&](Entry const& entry) {
        if (used == capacity) [[unlikely]] {
            mEntries.resize(size_t(capacity) * 2);
            table = mEntries.data();
            capacity = uint32_t(mEntries.size());
        }
        table[used++] = entry;
    };
    auto const closeTop = [&] {
        --depth;
        Entry& scope = table[stack[depth]];
        scope.begin = counts[depth];
        scope.size = used - stack[depth] - 1;
    };

    uint8_t const* const bytes = mBytes.data();
    size_t const end = mBytes.size();
    // With a memory source the stream has ended once its last byte is read as a marker; that
    // byte is not processed (normally the root's closing "*").
    size_t const lastMarker = mLastByteEndsStream && end > 0 ? end - 1 : end;
    size_t position = 0;
    char const* problem = nullptr;
    size_t recordStart = 0;
    while (position < lastMarker) {
        recordStart = position;
        uint8_t const marker = bytes[position++];
        uint32_t key = 0;
        if (marker == BinaryKeyed::DataMarker) {
            if (depth == 0) {
                problem = "a value lies outside every scope";
            } else if (!readKeyAt(position, key)) {
                problem = "a value key is cut off";
            } else if (end - position >= 4 && LittleEndian::getU32(bytes + position) <= end - position - 4) {
                uint32_t const length = LittleEndian::getU32(bytes + position);
                position += 4;
                add(Entry{key, 0, uint32_t(position), length});
                ++counts[depth - 1];
                position += length;
                continue;
            } else {
                problem = "a value is cut off";
            }
        } else if (marker == BinaryKeyed::ScopeMarkerBegin) {
            if (!readKeyAt(position, key)) {
                problem = "a scope key is cut off";
            } else if (depth >= kMaxDepth) {
                problem = "scopes nest too deeply";
            } else {
                // A new outermost scope replaces any earlier root.
                if (depth == 0)
                    mRoot = used;
                else
                    ++counts[depth - 1];
                stack[depth] = used;
                counts[depth] = 0;
                ++depth;
                add(Entry{key, kScopeBit, 0, 0});
                continue;
            }
        } else if (marker == BinaryKeyed::ScopeMarkerEnd) {
            if (depth > 0) {
                closeTop();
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
    if (problem)
        mDamage = problem;
    else if (mRoot == kNone)
        mDamage = "the stream holds no record";
    else if (depth > 0)
        mDamage = "scopes are still open at the end";
    // Scopes still open hold what was read of them, as if they had been closed.
    while (depth > 0)
        closeTop();
    mEntries.resize(used);
}

// Lookups -----------------------------------------------------------------------------------

uint64_t BinaryKeyedReader::textKeyOf(char const* name) const
{
    auto found = mTextKeys.find(std::string(name ? name : ""));
    return found == mTextKeys.end() ? kNoKey : found->second;
}

inline uint64_t BinaryKeyedReader::streamKeyOfName(char const* name) const
{
    if (mForm == KeyForm::SdbmHash) [[likely]]
        return onSdbmHash(name);
    return textKeyOf(name);
}

uint64_t BinaryKeyedReader::streamKeyOf(ISerializerKey const* key)
{
    if (!key)
        return kNoKey;
    // Hashed keys carry their hash; any other kind is hashed from its text.
    if (mForm == KeyForm::SdbmHash)
        return key->sdbmHash();
    return streamKeyOfName(key->getAsString());
}

inline uint32_t BinaryKeyedReader::take(bool isScope, uint64_t key)
{
    // The common case, kept small enough to inline: the first untaken entry of the open scope
    // is the one asked for.
    if (!mOpenScopes.empty()) [[likely]] {
        OpenScope& open = mOpenScopes.back();
        uint32_t const at = open.hint;
        if (at != open.end && open.ordered == kNone) {
            Entry* const entries = mEntries.data();
            Entry& entry = entries[at];
            if (entry.key == uint32_t(key) && key != kNoKey &&
                (entry.flags & (kScopeBit | kTakenBit)) == (isScope ? kScopeBit : 0)) {
                entry.flags |= kTakenBit;
                uint32_t next = at + entry.skip();
                while (next != open.end && (entries[next].flags & kTakenBit))
                    [[unlikely]] next += entries[next].skip();
                open.hint = next;
                return at;
            }
        }
    }
    return takeSearching(isScope, key);
}

uint32_t BinaryKeyedReader::takeSearching(bool isScope, uint64_t key)
{
    if (mOpenScopes.empty() || key == kNoKey)
        return kNone;
    OpenScope& open = mOpenScopes.back();
    uint64_t const order = (uint64_t(isScope ? kScopeBit : 0) << 1) | key;
    if (open.ordered != kNone)
        return takeOrdered(open, order);
    if (open.hint == open.end)
        return kNone; // every entry is taken
    if (open.count > kLinearScope) {
        orderScope(open);
        return takeOrdered(open, order);
    }
    // Entries before the hint are all taken, so the first match from there on is the first
    // untaken one of the key.
    Entry* const entries = mEntries.data();
    uint32_t const wanted = isScope ? kScopeBit : 0;
    for (uint32_t at = open.hint; at != open.end; at += entries[at].skip()) {
        Entry& entry = entries[at];
        if (entry.key == uint32_t(key) && (entry.flags & (kScopeBit | kTakenBit)) == wanted) {
            entry.flags |= kTakenBit;
            if (at == open.hint) {
                uint32_t next = at + entry.skip();
                while (next != open.end && (entries[next].flags & kTakenBit))
                    next += entries[next].skip();
                open.hint = next;
            }
            return at;
        }
    }
    return kNone;
}

void BinaryKeyedReader::orderScope(OpenScope& open)
{
    open.ordered = uint32_t(mOrdered.size());
    for (uint32_t at = open.scope + 1; at != open.end; at += mEntries[at].skip())
        mOrdered.push_back(at);
    auto const first = mOrdered.begin() + open.ordered;
    // Stable, so entries of one kind and key keep their stream order.
    std::stable_sort(first, mOrdered.end(),
                     [this](uint32_t a, uint32_t b) { return mEntries[a].order() < mEntries[b].order(); });
    // Each run counts its taken entries, which are a prefix of it: every lookup so far took the
    // first untaken entry of its key.
    for (auto run = first; run != mOrdered.end();) {
        uint64_t const order = mEntries[*run].order();
        auto next = run;
        uint32_t taken = 0;
        for (; next != mOrdered.end() && mEntries[*next].order() == order; ++next)
            taken += (mEntries[*next].flags & kTakenBit) ? 1 : 0;
        mEntries[*run].flags += taken;
        run = next;
    }
}

uint32_t BinaryKeyedReader::takeOrdered(OpenScope& open, uint64_t order)
{
    uint32_t const* const first = mOrdered.data() + open.ordered;
    uint32_t const* const last = first + open.count;
    auto const orderAt = [this](uint32_t const* at) { return mEntries[*at].order(); };
    // A series asks for one key again and again: try the run of the last lookup first.
    uint32_t const* run = open.lastRun < open.count ? first + open.lastRun : last;
    if (run == last || orderAt(run) != order) {
        run =
            std::lower_bound(first, last, order, [this](uint32_t at, uint64_t o) { return mEntries[at].order() < o; });
        if (run == last || orderAt(run) != order)
            return kNone;
        open.lastRun = uint32_t(run - first);
    }
    uint32_t const* const next = run + (mEntries[*run].flags & kCountMask);
    if (next >= last || orderAt(next) != order)
        return kNone;
    ++mEntries[*run].flags;
    mEntries[*next].flags |= kTakenBit;
    return *next;
}

std::optional<BinaryKeyedReader::DataItem> BinaryKeyedReader::findItemAtCurrentScope(ISerializerKey* key)
{
    uint32_t const found = take(false, streamKeyOf(key));
    if (found == kNone)
        return std::nullopt;
    Entry const& value = mEntries[found];
    return DataItem(mBytes.data() + value.begin, value.size);
}

inline std::optional<BinaryKeyedReader::DataItem> BinaryKeyedReader::takeValue(char const* name)
{
    uint32_t const found = take(false, streamKeyOfName(name));
    if (found == kNone)
        return std::nullopt;
    Entry const& value = mEntries[found];
    return DataItem(mBytes.data() + value.begin, value.size);
}

void BinaryKeyedReader::serializeNumElementsInScopeSeries(unsigned int& count)
{
    uint32_t const found = take(false, streamKeyOfName("num_elements"));
    if (found == kNone || mEntries[found].size < 4)
        return;
    uint32_t stored = LittleEndian::getU32(mBytes.data() + mEntries[found].begin);
    // Every element is an entry of the series scope: a larger count is damage.
    uint32_t entries = mOpenScopes.empty() ? 0 : mOpenScopes.back().count;
    count = std::min(stored, entries);
}

void BinaryKeyedReader::enterScope(uint64_t streamKey) { mOpenScopes.push_back(openScopeAt(take(true, streamKey))); }

void BinaryKeyedReader::onScopePushed(ISerializerKey* key) { enterScope(streamKeyOf(key)); }

void BinaryKeyedReader::openScope(char const* name, ScopeDescriptor& scope)
{
    scope.mKey = keyForScope(name, scope.mHolder);
    enterScope(streamKeyOfName(name));
}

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

namespace {

using DataItem = BinaryKeyedReader::DataItem;

inline void decode(DataItem item, bool& value)
{
    if (item.size() >= 1)
        value = item[0] != 0;
}

inline void decode(DataItem item, int& value)
{
    if (item.size() >= 4)
        value = static_cast<int>(LittleEndian::getU32(item.data()));
}

inline void decode(DataItem item, unsigned int& value)
{
    if (item.size() >= 4)
        value = LittleEndian::getU32(item.data());
}

// No model stores an infinity or a NaN: one in a file is damage, and the variable keeps its
// default (every comparison with a NaN is false, so no later range check would catch it).
inline void decode(DataItem item, float& value)
{
    if (item.size() >= 4)
        if (float const stored = LittleEndian::toFloat(LittleEndian::getU32(item.data())); std::isfinite(stored))
            value = stored;
}

// A field that was a float in files written before it became a double reads widened.
inline void decode(DataItem item, double& value)
{
    if (item.size() >= 8) {
        if (double const stored = LittleEndian::toDouble(LittleEndian::getU64(item.data())); std::isfinite(stored))
            value = stored;
    } else if (item.size() == 4) {
        if (float const stored = LittleEndian::toFloat(LittleEndian::getU32(item.data())); std::isfinite(stored))
            value = double(stored);
    }
}

inline void decode(DataItem item, std::string& value)
{
    value.assign(reinterpret_cast<char const*>(item.data()), item.size());
}

inline void decode(DataItem item, onRetainedPtr<NSString>& value)
{
    std::string_view bytes(reinterpret_cast<char const*>(item.data()), item.size());
    value = onRetainedPtr<NSString>(StoredTextEncoding::decode(bytes));
}

} // namespace

#define QUELM_KEYED_READS(Type)                                                                                        \
    void BinaryKeyedReader::nviIo(ISerializerKey* key, Type& value)                                                    \
    {                                                                                                                  \
        if (auto item = findItemAtCurrentScope(key))                                                                   \
            decode(*item, value);                                                                                      \
    }                                                                                                                  \
    void BinaryKeyedReader::ioByName(char const* name, Type& value)                                                    \
    {                                                                                                                  \
        if (auto item = takeValue(name))                                                                               \
            decode(*item, value);                                                                                      \
    }

QUELM_KEYED_READS(bool)
QUELM_KEYED_READS(int)
QUELM_KEYED_READS(unsigned int)
QUELM_KEYED_READS(float)
QUELM_KEYED_READS(double)
QUELM_KEYED_READS(std::string)
QUELM_KEYED_READS(onRetainedPtr<NSString>)

#undef QUELM_KEYED_READS
