/*
 * Checks a list that records its own edits: adding or removing an item produces a numbered XML
 * change entry beside the stored items. Item supplies the serialize() method that fills both those
 * entries and the binary stream. The tests follow the change number through adds, clears and
 * hand-built entries, then check lookup, copying and a binary round trip. Items are counted
 * objects shared between copies of a list, while each copy has its own sequence of them.
 */
#include "Kernel/RecordableCollections/RecordableVector.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Item : public onSmartObject
{
    Item() = default;
    explicit Item(unsigned int id, int tries = 0) : uniqueId(id), attempts(tries) {}
    // The member defaults are set before this body runs, so a field the stream lacks can keep its
    // default.
    explicit Item(ISerializer* serializer) { serialize(serializer); }
    void serialize(ISerializer* serializer)
    {
        // The call order here is the element order in the XML expected by PushBackLogsAnAdd.
        serializer->io("unique_id", uniqueId);
        serializer->io("attempts", attempts);
    }
    // Lets find_by_value() match an item by a bare id.
    bool operator==(unsigned int id) const { return uniqueId == id; }

    unsigned int uniqueId = 0;
    int attempts = 0;
};

TEST(RecordableVector, PushBackLogsAnAdd)
{
    RecordableVector<Item> list("blueprint_histories", "blueprint_with_history");
    list.push_back(new Item(12, 3));
    ASSERT_EQ(list.getChangeLog().size(), 1u);
    EXPECT_EQ(
        *list.getChangeLog()[0]->getDocument(),
        "<change><change_id>1</change_id>\n<action>add</action>\n<blueprint_with_history><unique_id>12</unique_id>\n"
        "<attempts>3</attempts>\n</blueprint_with_history>\n</change>\n");
    EXPECT_EQ(list.getChangeCounter(), 1u);
}

TEST(RecordableVector, ClearLogsDeletesFromTheLast)
{
    RecordableVector<Item> list("skills", "skill");
    list.clear();
    EXPECT_TRUE(list.getChangeLog().empty());
    for (unsigned int id : {1u, 2u, 3u})
        list.push_back(new Item(id));
    // Empties the log but not the counter: the three adds used 1 to 3, so the first delete below
    // is number 4.
    list.discardChangeHistory();
    list.clear();
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(list.getChangeLog().size(), 3u);
    // Items leave from the back, so entry 0 describes id 3 and entry 2 describes id 1.
    std::string const first = *list.getChangeLog()[0]->getDocument();
    EXPECT_NE(first.find("<change_id>4</change_id>"), std::string::npos) << first;
    EXPECT_NE(first.find("<action>delete</action>"), std::string::npos);
    EXPECT_NE(first.find("<unique_id>3</unique_id>"), std::string::npos);
    EXPECT_NE(list.getChangeLog()[2]->getDocument()->find("<unique_id>1</unique_id>"), std::string::npos);
}

TEST(RecordableVector, UpdateEntriesAreBuiltNotAppended)
{
    RecordableVector<Item> list("skills", "skill");
    list.push_back(new Item(5));
    // Building an entry takes the next number, 2 after the add's 1, yet the log stays at one entry
    // until appendChange() is called.
    onPointer<RecordableEntry> entry = list.createRecordableEntry(list[0], "update");
    EXPECT_EQ(list.getChangeLog().size(), 1u);
    EXPECT_NE(entry->getDocument()->find("<change_id>2</change_id>\n<action>update</action>"), std::string::npos);
    list.appendChange(entry);
    EXPECT_EQ(list.getChangeLog().size(), 2u);
}

TEST(RecordableVector, FindAndCopySemantics)
{
    RecordableVector<Item> list("scrolls", "scroll");
    list.push_back(new Item(10));
    list.push_back(new Item(20));
    EXPECT_EQ(list.find_by_value(20u), 1u);
    // A failed search returns the size, here 2, so the result must be compared with size() before
    // it is used as an index.
    EXPECT_EQ(list.find_by_value(99u), 2u);

    RecordableVector<Item> copy = list;
    copy.for_read(0)->attempts = 9; // items are shared
    EXPECT_EQ(list[0]->attempts, 9);
    // Growing the copy leaves the original at two items, although the first two are the same
    // objects in both.
    copy.push_back(new Item(30));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_STREQ(copy.getSeriesName(), "scrolls");
}

TEST(RecordableVector, ItemsRoundTripWithoutTheLog)
{
    RecordableVector<Item> list("equipments", "equipment");
    list.push_back(new Item(7, 1));
    list.push_back(new Item(8, 2));
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink);
    {
        // The inner block destroys the writer before the sink is read, because the stream is
        // complete only once the writer has closed it.
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink), true));
        list.serialize(writer.get());
    }
    RecordableVector<Item> restored("equipments", "equipment");
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(
        onPointer<BinarySource>(new BinaryMemorySource(sink->getDataBuffer(), sink->getDataSize())), true));
    restored.serialize(reader.get());
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[1]->uniqueId, 8u);
    EXPECT_EQ(restored[1]->attempts, 2);
    // Loading is not an edit: the two restored items leave no add entries behind.
    EXPECT_TRUE(restored.getChangeLog().empty());
}

} // namespace
