#pragma once
// Reader of the keyed-binary form. The whole source is parsed into a tree of scopes and values
// at construction; each io then takes the first entry of its key in the open scope that has not
// been taken yet, in stream order, and leaves the variable alone when there is none.
//
// Outside bytes are bounded: a value is kept only when all its stated bytes arrived (nothing is
// allocated beyond what the data holds), nesting deeper than kMaxDepth, a stray marker or a
// record at depth 0 ends the parse with the records read before it kept, and a series count is
// never larger than the number of entries its scope holds.

#include "Common/onPointer.h"
#include "Kernel/IO/BinarySource.h"
#include "Kernel/IO/ISerializer.h"

#include <cstdint>
#include <map>
#include <vector>

class BinaryKeyedReader : public InputSerializer
{
public:
    ON_DECLARE_RTTI

    static constexpr size_t kMaxDepth = 256;

    class DataItem final : public onSmartObject
    {
    public:
        unsigned int getLength() const { return static_cast<unsigned int>(mBytes.size()); }
        uint8_t const* getBytes() const { return mBytes.data(); }

        std::vector<uint8_t> mBytes;
        bool mRead = false;
    };

    class Scope final : public onSmartObject
    {
    public:
        // Entries of one key in stream order; the taken ones are always a prefix, so `next`
        // points at the first one not taken yet.
        template <typename T> struct Run
        {
            std::vector<onPointer<T>> entries;
            size_t next = 0;
        };
        using ScopeMap = std::map<onPointer<ISerializerKey>, Run<Scope>, ISerializerKey::PredicateLessThan>;
        using ValueMap = std::map<onPointer<ISerializerKey>, Run<DataItem>, ISerializerKey::PredicateLessThan>;

        void addChild(onPointer<ISerializerKey> const& key, onPointer<Scope> const& scope);
        void addValue(onPointer<ISerializerKey> const& key, onPointer<DataItem> const& item);
        size_t getEntryCount() const { return mEntryCount; }

        ScopeMap mChildScopes;
        ValueMap mValues;
        bool mVisited = false;

    private:
        size_t mEntryCount = 0;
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

    explicit BinaryKeyedReader(bool serializeResourcesExternally);

    // Parses the whole source, then lets it go.
    void readFromSourceNow(onPointer<BinarySource> source);

    // What was wrong with the stream, or null when it was whole: empty, cut off, a stray or
    // unknown marker, or scopes still open at its end. Cache rows are stored without the root's
    // closing marker, so only save files treat the last case as damage.
    char const* damage() const { return mDamage; }

    // Reads one key; false when the source ended before the key was complete.
    virtual bool readKey(onPointer<BinarySource> const& source, onPointer<ISerializerKey>& key);
    // Reads one value (32-bit length, then the bytes); empty when the record is cut off.
    onPointer<DataItem> readData(onPointer<BinarySource> const& source);

    onPointer<DataItem> findItemAtCurrentScope(ISerializerKey* key);
    onPointer<Scope> findScopeAtCurrentScope(ISerializerKey* key);

    bool supportsKeys() const override { return true; }
    void serializeNumElementsInScopeSeries(unsigned int& count) override;
    void onScopePushed(ISerializerKey* key) override;
    void onScopePopped(ISerializerKey* key) override;
    onRTTI const* beginDecodeType() override;
    void endDecodeType() override {}
    void beginEncodeType(onRTTI const*) override {}
    void endEncodeType() override {}

protected:
    void nviIo(ISerializerKey* key, bool& value) override;
    void nviIo(ISerializerKey* key, int& value) override;
    void nviIo(ISerializerKey* key, unsigned int& value) override;
    void nviIo(ISerializerKey* key, float& value) override;
    void nviIo(ISerializerKey* key, double& value) override;
    void nviIo(ISerializerKey* key, std::string& value) override;
    void nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value) override;

    // Reads exactly `length` bytes; false when fewer arrived.
    bool readExactly(onPointer<BinarySource> const& source, void* buffer, unsigned int length);

private:
    void doCommonConstruction(onPointer<BinarySource> const& source);
    Scope* currentScope() const;

    onPointer<Scope> mRoot;
    std::vector<onPointer<Scope>> mOpenScopes;
    uint64_t mParsedBytes = 0;
    char const* mDamage = nullptr;
};
