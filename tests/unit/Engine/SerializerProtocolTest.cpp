// The serializer protocol's shapes and reading rules, checked through the keyed-binary form.
#include "SerializerModels.h"
#include "SerializerTestHelpers.h"

#include "Math/onColor.h"
#include "Math/onVector2.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A counted-pointer element: always built from the serializer.
class SerialTestCounter final : public onSmartObject
{
public:
    explicit SerialTestCounter(ISerializer* s) { serialize(s); }
    explicit SerialTestCounter(int v) : value(v) {}
    void serialize(ISerializer* s) { s->io("value", value); }
    // Differs from every value the tests write, so reading 100 means that nothing was found.
    int value = 100;
};

} // namespace

TEST(SerializerProtocol, MissingCountReadsTheListsOwnSize)
{
    // Writes a series by hand without its "num_elements" value. The element scope is declared last
    // and therefore closes first, as nesting requires.
    Bytes bytes = writeKeyed([](ISerializer* s) {
        ISerializer::Scope list(s, "points", true);
        SerialTestPoint p{5, 6};
        ISerializer::Scope element(s, "point");
        p.serialize(s);
    });
    // Without a count the reader goes by the size the target already has. The empty list stays
    // empty, while the list of three is read three times: {5, 6} comes from the stream, and the
    // other two become {0, 0} instead of keeping their old {9, 9}.
    std::vector<SerialTestPoint> empty, three(3, SerialTestPoint{9, 9});
    readKeyed(bytes, [&](ISerializer* s) { s->serialize("points", "point", empty); });
    readKeyed(bytes, [&](ISerializer* s) { s->serialize("points", "point", three); });
    EXPECT_TRUE(empty.empty());
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], (SerialTestPoint{5, 6}));
    EXPECT_EQ(three[1], (SerialTestPoint{0, 0})); // built from an empty scope: its defaults
}

TEST(SerializerProtocol, UnknownClassLeavesAnEmptySlot)
{
    std::vector<onPointer<SerialTestShape>> shapes = {onPointer<SerialTestShape>(new SerialTestCircle(1, "a")),
                                                      onPointer<SerialTestShape>(new SerialTestCircle(2, "b")),
                                                      onPointer<SerialTestShape>(new SerialTestSquare(3, "c"))};
    Bytes bytes = writeKeyed([&](ISerializer* s) { s->serializePolymorphic("shapes", "shape", shapes); });
    // Rename the second element's class to one that does not exist.
    uint32_t circle = SerialTestCircle::s_RTTI.GetNameHash().getHash();
    // The class tag is stored as its 32-bit name hash, lowest byte first, so the bytes are laid
    // out in that order whatever the host.
    Bytes needle = {uint8_t(circle), uint8_t(circle >> 8), uint8_t(circle >> 16), uint8_t(circle >> 24)};
    auto first = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    // Starts 4 bytes on, past the tag just found, and so reaches the second circle's tag. Flipping
    // all bits of one byte below guarantees a different hash without changing the stream's length.
    auto second = std::search(first + 4, bytes.end(), needle.begin(), needle.end());
    ASSERT_NE(second, bytes.end());
    *second ^= 0xFF;
    std::vector<onPointer<SerialTestShape>> read;
    readKeyed(bytes, [&](ISerializer* s) { s->serializePolymorphic("shapes", "shape", read); });
    // The list keeps its length and the square still arrives at index 2, so the unknown element
    // was skipped whole and only its own slot is empty.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_TRUE(read[0]);
    EXPECT_FALSE(read[1]);
    EXPECT_NE(dynamic_cast<SerialTestSquare*>(read[2].get()), nullptr);
}

TEST(SerializerProtocol, MapsGoInHashOrderAndKeepTheFirstEntry)
{
    std::map<onSdbmHashedString, onPointer<SerialTestShape>> map;
    // Inserted first and negative if read as signed, this key would come out ahead of 0x10 under
    // either insertion order or signed order. Only unsigned hash order puts "low" first.
    map[onSdbmHashedString::fromHash(0x90000000u)] = new SerialTestCircle(9, "high");
    map[onSdbmHashedString::fromHash(0x10u)] = new SerialTestCircle(1, "low");
    Bytes bytes = writeKeyed([&](ISerializer* s) { s->serialize("game_parameters_map", "parameter_set", map); });
    // "low" is written before "high".
    std::string text(bytes.begin(), bytes.end());
    EXPECT_LT(text.find("low"), text.find("high"));

    // Two entries of one name: the first stays.
    Bytes twice = writeKeyed([](ISerializer* s) {
        // Spells out the stream form of a map: a series scope with a count, then one scope per
        // entry holding "key" and "value". A std::map could not produce the repeated key, hence
        // the handwritten version.
        ISerializer::Scope series(s, "m", true);
        unsigned int count = 2;
        s->io("num_elements", count);
        for (char const* label : {"first", "second"}) {
            ISerializer::Scope entry(s, "e");
            onSdbmHashedString key("same");
            s->io("key", key);
            onPointer<SerialTestShape> value(new SerialTestCircle(1, label));
            s->serializePolymorphic("value", value);
        }
    });
    std::map<onSdbmHashedString, onPointer<SerialTestShape>> read;
    readKeyed(twice, [&](ISerializer* s) { s->serialize("m", "e", read); });
    // The count says 2, but the second entry meets a key already present and is dropped, so the
    // map ends smaller than the count.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(static_cast<SerialTestCircle*>(read.begin()->second.get())->label, "first");

    std::map<onSdbmHashedString, onPointer<SerialTestShape>> roundTrip;
    readKeyed(bytes, [&](ISerializer* s) { s->serialize("game_parameters_map", "parameter_set", roundTrip); });
    EXPECT_EQ(roundTrip.size(), 2u);
}

TEST(SerializerProtocol, ColoursAndVectorsAreScopesOfFloats)
{
    onColor colour(0.1f, 0.2f, 0.3f, 0.4f);
    // Giving a name makes io() open the scope itself; NoScope writes the components straight into
    // the scope already open. Both must give identical bytes, so either form can read the other's
    // output.
    Bytes named = writeKeyed([&](ISerializer* s) { s->io("tint", colour); });
    Bytes flat = writeKeyed([&](ISerializer* s) {
        ISerializer::Scope scope(s, "tint");
        s->io(ISerializer::NoScope, colour);
    });
    EXPECT_TRUE(sameBytes(named, flat));

    onColor read;
    readKeyed(named, [&](ISerializer* s) { s->io("tint", read); });
    // Exact comparison is right here: 0.1f is already rounded, and that same float must come back
    // unchanged.
    EXPECT_EQ(read.r, 0.1f);
    EXPECT_EQ(read.a, 0.4f);

    std::vector<onVector2> cells = {onVector2(1, 2), onVector2(3, 4)};
    Bytes series = writeKeyed([&](ISerializer* s) { s->serialize("chain_cells", "cell", cells); });
    std::vector<onVector2> back;
    readKeyed(series, [&](ISerializer* s) { s->serialize("chain_cells", "cell", back); });
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].x, 3.0f);
    EXPECT_EQ(back[1].y, 4.0f);
}

TEST(SerializerProtocol, CountedPointersAlwaysGetAnObject)
{
    Bytes bytes = writeKeyed([](ISerializer* s) {
        onPointer<SerialTestCounter> counter(new SerialTestCounter(7));
        s->serialize("counter", counter);
        std::vector<onPointer<SerialTestCounter>> list = {onPointer<SerialTestCounter>(new SerialTestCounter(1)),
                                                          onPointer<SerialTestCounter>(new SerialTestCounter(2))};
        s->serialize("list", "item", list);
    });
    onPointer<SerialTestCounter> counter, missing;
    std::vector<onPointer<SerialTestCounter>> list;
    readKeyed(bytes, [&](ISerializer* s) {
        s->serialize("counter", counter);
        // This name was never written. Unlike a polymorphic pointer, which may stay empty, a plain
        // counted pointer still gets an object, and the list read after it is unaffected by the
        // miss.
        s->serialize("absent", missing);
        s->serialize("list", "item", list);
    });
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->value, 7);
    ASSERT_TRUE(missing); // built from its defaults
    EXPECT_EQ(missing->value, 100);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->value, 2);
}

TEST(SerializerProtocol, ScopeBookkeeping)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    // Wrapping the raw pointer again is fine because the count is kept in the object, so both
    // pointers share it. The test's own reference keeps the sink alive after the writer is gone.
    onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink.get()), true));
    EXPECT_FALSE(writer->isCurrentScopeASeries());
    writer->pushScope("series", true);
    EXPECT_TRUE(writer->isCurrentScopeASeries());
    writer->pushScope("element", false);
    // The answer concerns the innermost scope only; the series around it does not count.
    EXPECT_FALSE(writer->isCurrentScopeASeries());
    EXPECT_EQ(writer->getActiveScopes().size(), 2u);
    writer->popScope();
    writer->popScope();
    writer->popScope(); // none open: nothing happens
    EXPECT_TRUE(writer->getActiveScopes().empty());

    // Destroyed with a scope still open: its key is released, nothing else happens.
    writer->pushScope("left_open", false);
    // Drops the only reference to the writer, which destroys it with "left_open" still on its
    // stack.
    writer.reset();
    EXPECT_GT(sink->getDataSize(), 0u);
}

TEST(SerializerProtocol, DefaultKeysAreTheirText)
{
    onPointer<BinaryKeyedWriter> writer(new BinaryKeyedWriter(true));
    // The two "name" keys come from separate calls, so equality has to rest on the text; "name"
    // sorts before "other" for the same reason.
    onPointer<ISerializerKey> a = writer->createKey("name"), b = writer->createKey("name"),
                              c = writer->createKey("other");
    EXPECT_STREQ(a->getAsString(), "name");
    EXPECT_TRUE(a->equals(b.get()));
    EXPECT_FALSE(a->equals(c.get()));
    EXPECT_TRUE(a->lessthan(c.get()));
    EXPECT_FALSE(c->lessthan(a.get()));
}
