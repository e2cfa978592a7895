#pragma once
// Reader of the keyed-binary form. The whole source is parsed at construction into one flat
// table of records; each io then takes the first entry of its key in the open scope that has
// not been taken yet, in stream order, and leaves the variable alone when there is none.
//
// The parse makes a handful of allocations per stream, not per record: the bytes are kept in
// one buffer that the values point into, and the records sit in one table in stream order, each
// scope followed by everything inside it. Reads mostly ask for a scope's entries in the order
// they were written, so a lookup first tries the scope's first untaken entry; otherwise a small
// scope is searched in full and a large one gets an index of its entries ordered by kind and
// key, searched by halving with a per-key cursor (taken entries of a key are always a prefix of
// that key's run).
//
// Outside bytes are bounded: a value is kept only when all its stated bytes arrived (nothing is
// allocated beyond what the data holds), nesting deeper than kMaxDepth, a stray marker or a
// record at depth 0 ends the parse with the records read before it kept, and a series count is
// never larger than the number of entries its scope holds.

#include "Common/onPointer.h"
#include "Kernel/IO/BinarySource.h"
#include "Kernel/IO/ISerializer.h"
#include "Kernel/IO/UninitialisedAllocator.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class BinaryKeyedReader : public InputSerializer
{
public:
    ON_DECLARE_RTTI

    static constexpr size_t kMaxDepth = 256;

    // How the stream stores keys: as text (at most 63 characters are kept) or as 4-byte hashes.
    enum class KeyForm {
        Text,
        SdbmHash,
    };

    // Key of the text form as read from a stream: at most 63 characters of the name.
    class StaticStringKey final : public ISerializerKey
    {
    public:
        StaticStringKey();
        bool equals(ISerializerKey const* other) const override;
        bool lessthan(ISerializerKey const* other) const override;
        char const* getAsString() const override { return mName; }

        char mName[64];
    };

    // A stored value: a view of the reader's buffer, valid while the reader lives.
    using DataItem = std::span<uint8_t const>;

    explicit BinaryKeyedReader(bool serializeResourcesExternally, KeyForm form = KeyForm::Text);

    // Parses the whole source, then lets it go.
    void readFromSourceNow(onPointer<BinarySource> source);

    // What was wrong with the stream, or null when it was whole: empty, cut off, a stray or
    // unknown marker, or scopes still open at its end. Cache rows are stored without the root's
    // closing marker, so only save files treat the last case as damage.
    char const* damage() const { return mDamage; }

    // The next untaken value of the key in the open scope, marked taken; empty when there is none.
    std::optional<DataItem> findItemAtCurrentScope(ISerializerKey* key);

    bool supportsKeys() const override { return true; }
    void serializeNumElementsInScopeSeries(unsigned int& count) override;
    void onScopePushed(ISerializerKey* key) override;
    void onScopePopped(ISerializerKey* key) override;
    onRTTI const* beginDecodeType() override;
    void endDecodeType() override {}
    void beginEncodeType(onRTTI const*) override {}
    void endEncodeType() override {}

protected:
    // Reads by name go straight to the parsed records: the name's stream key, the lookup and the
    // decoding in one call, with no key object.
    void ioByName(char const* name, bool& value) override;
    void ioByName(char const* name, int& value) override;
    void ioByName(char const* name, unsigned int& value) override;
    void ioByName(char const* name, float& value) override;
    void ioByName(char const* name, double& value) override;
    void ioByName(char const* name, std::string& value) override;
    void ioByName(char const* name, onRetainedPtr<NSString>& value) override;
    void openScope(char const* name, ScopeDescriptor& scope) override;

    // Opens the next untaken scope of the stream key in the open scope (or a scope the stream
    // lacks, where every lookup finds nothing).
    void enterScope(uint64_t streamKey);

    void nviIo(ISerializerKey* key, bool& value) override;
    void nviIo(ISerializerKey* key, int& value) override;
    void nviIo(ISerializerKey* key, unsigned int& value) override;
    void nviIo(ISerializerKey* key, float& value) override;
    void nviIo(ISerializerKey* key, double& value) override;
    void nviIo(ISerializerKey* key, std::string& value) override;
    void nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value) override;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr uint32_t kScopeBit = 0x80000000u;
    static constexpr uint32_t kTakenBit = 0x40000000u;
    static constexpr uint32_t kCountMask = 0x3FFFFFFFu;
    // A scope with at most this many entries is searched in full when its first untaken entry
    // is not the one asked for; a larger one is then indexed by kind and key.
    static constexpr uint32_t kLinearScope = 8;

    // One value or scope of the stream, in stream order; a scope's entry is followed by every
    // entry inside it. A value's range is bytes of mBytes; a scope's is the number of its own
    // entries (`begin`) and of all entries inside it (`size`). Each entry carries its taken
    // flag; in an indexed scope the first entry of each run of one kind and key also counts how
    // many of the run were taken.
    struct Entry
    {
        uint32_t key;
        uint32_t flags; // kScopeBit for a scope, kTakenBit, and a run's taken count
        uint32_t begin;
        uint32_t size;

        uint64_t order() const { return (uint64_t(flags & kScopeBit) << 1) | key; }
        // The entry after this one and all it holds.
        uint32_t skip() const { return (flags & kScopeBit) ? size + 1 : 1; }
    };
    struct OpenScope
    {
        uint32_t scope; // index of the scope's entry; kNone for a scope the stream lacks
        uint32_t hint;  // index of its first untaken entry (`end` when all are taken)
        uint32_t end;   // index past everything it holds
        uint32_t count; // how many entries of its own it has
        // Once indexed: where its entries' indexes start in mOrdered, and the run of the last
        // lookup as an offset there (kNone before the first).
        uint32_t ordered;
        uint32_t lastRun;
    };
    OpenScope openScopeAt(uint32_t scope) const;

    void loadBytes(BinarySource& source);
    void parse();
    bool readKeyAt(size_t& position, uint32_t& key);
    bool readTextKeyAt(size_t& position, uint32_t& key);
    // The stream form of a lookup key; kNoKey when the stream holds no such key at all.
    static constexpr uint64_t kNoKey = UINT64_MAX;
    uint64_t streamKeyOf(ISerializerKey const* key);
    uint64_t streamKeyOfName(char const* name) const;
    uint64_t textKeyOf(char const* name) const;
    // The next untaken entry of (kind, key) in the open scope, marked taken; kNone when none.
    uint32_t take(bool isScope, uint64_t key);
    uint32_t takeSearching(bool isScope, uint64_t key);
    uint32_t takeOrdered(OpenScope& open, uint64_t order);
    // Indexes the open scope's entries by kind and key (once, on its first lookup out of order).
    void orderScope(OpenScope& open);
    // The bytes of the next untaken value of the name in the open scope, marked taken.
    std::optional<DataItem> takeValue(char const* name);
    uint32_t currentScope() const { return mOpenScopes.empty() ? kNone : mOpenScopes.back().scope; }

    KeyForm mForm;
    // Filled straight from the source: never set to zeros first.
    std::vector<uint8_t, UninitialisedAllocator<uint8_t>> mBytes;
    // Whether the source reported its end as soon as its last byte was read (a memory source);
    // a file source reports it only after a read found nothing, so its last byte is a record.
    bool mLastByteEndsStream = true;
    char const* mDamage = nullptr;
    // Every record in stream order.
    std::vector<Entry, UninitialisedAllocator<Entry>> mEntries;
    // The indexes of indexed scopes: each one's entries, ordered by kind and key, then by
    // stream order.
    std::vector<uint32_t> mOrdered;
    // Text form only: each distinct stored name (cut at 63 characters and at a zero byte) and
    // the number that stands for it.
    std::unordered_map<std::string, uint32_t> mTextKeys;
    uint32_t mRoot = kNone;
    std::vector<OpenScope> mOpenScopes;
};
