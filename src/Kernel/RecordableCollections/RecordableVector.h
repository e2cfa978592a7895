#pragma once
// A list of counted pointers to items that logs every change made to it as a small XML
// "change" document: "change_id" (the list's change counter after raising it; the first is 1),
// "action" ("add", "delete" or "update") and the item's own fields in a scope named by the
// element name. The list also carries the two names it is serialized under (string literals,
// not copied). The log and the counter are not saved; the counter only grows.
//
// Copies share the items (and log entries) of the list they were copied from; a push_back on
// one does not appear in the other. Used by one thread at a time.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Kernel/RecordableCollections/RecordableEntry.h"
#include "Kernel/Xml/XmlWriter.h"

#include <string>
#include <vector>

template <typename T> class RecordableVector
{
public:
    using ItemList = std::vector<onPointer<T>>;
    using ChangeLog = std::vector<onPointer<RecordableEntry>>;

    RecordableVector(char const* seriesName, char const* elementName)
        : mSeriesName(seriesName), mElementName(elementName)
    {}

    // Takes ownership of the new item, appends it and logs an "add".
    void push_back(T* item)
    {
        onPointer<T> pointer(item);
        mItems.push_back(pointer);
        mChangeLog.push_back(createRecordableEntry(pointer, "add"));
    }

    // Removes the items from the last to the first, logging a "delete" for each.
    void clear()
    {
        while (!mItems.empty()) {
            onPointer<T> last = mItems.back();
            mChangeLog.push_back(createRecordableEntry(last, "delete"));
            mItems.pop_back();
        }
    }

    // Raises the counter and builds the change document for the item; not appended to the log.
    onPointer<RecordableEntry> createRecordableEntry(onPointer<T> const& item, std::string action)
    {
        onPointer<XmlWriter> writer(new XmlWriter("change"));
        ++mChangeCounter;
        unsigned int changeId = mChangeCounter;
        writer->io("change_id", changeId);
        writer->io("action", action);
        {
            ISerializer::Scope scope(writer.get(), mElementName);
            item->serialize(writer.get());
        }
        return onPointer<RecordableEntry>(new RecordableEntry(onRetainedPtr<NSString>(writer->buildAndGetDocument())));
    }

    // Index of the first item equal to `value` (the item's own comparison), or size().
    template <typename V> unsigned int find_by_value(V const& value) const
    {
        for (unsigned int i = 0; i < mItems.size(); ++i)
            if (*mItems[i] == value)
                return i;
        return static_cast<unsigned int>(mItems.size());
    }

    // Bounds-checked reads.
    onPointer<T> for_read(unsigned int index) const { return mItems.at(index); }
    onPointer<T> operator[](unsigned int index) const { return mItems.at(index); }
    unsigned int size() const { return static_cast<unsigned int>(mItems.size()); }
    bool empty() const { return mItems.empty(); }

    // The items for the serializer's series operation (saved under the two names).
    ItemList& getItems() { return mItems; }
    ItemList const& getItems() const { return mItems; }
    void serialize(ISerializer* serializer) { serializer->serialize(mSeriesName, mElementName, mItems); }

    ChangeLog const& getChangeLog() const { return mChangeLog; }
    void appendChange(onPointer<RecordableEntry> entry) { mChangeLog.push_back(std::move(entry)); }
    void discardChangeHistory() { mChangeLog.clear(); }
    unsigned int getChangeCounter() const { return mChangeCounter; }

    char const* getSeriesName() const { return mSeriesName; }
    char const* getElementName() const { return mElementName; }

private:
    char const* mSeriesName;
    char const* mElementName;
    ItemList mItems;
    ChangeLog mChangeLog;
    unsigned int mChangeCounter = 0;
};
