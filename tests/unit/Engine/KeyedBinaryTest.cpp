// The keyed-binary form: exact bytes, parsing rules and damaged input.
#include "SerializerModels.h"
#include "SerializerTestHelpers.h"

#include "Kernel/IO/BinaryFileSink.h"
#include "Kernel/IO/BinaryFileSource.h"
#include "Kernel/IO/BinaryKeyedReader.h"
#include "Kernel/IO/BinaryKeyedWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// An open-scope record is the marker 0x24 and a four-byte key, low byte first. The key here is
// 0xEF20C9C2, the sdbm hash of "root".
Bytes const kRootOpen = hexBytes("24 C2 C9 20 EF");

// Puts hand-written records between the root scope's open and its closing 0x2A, so framed("")
// gives 24 C2 C9 20 EF 2A. Tests that need the close to be absent spell out the whole stream
// instead.
Bytes framed(std::string const& inner)
{
    Bytes out = kRootOpen;
    Bytes middle = hexBytes(inner);
    out.insert(out.end(), middle.begin(), middle.end());
    out.push_back(0x2A);
    return out;
}

} // namespace

// Pins the stored form byte for byte, because files already on disk depend on it. A value record
// is 0x26, a four-byte key, a four-byte length and that many payload bytes, with numbers low byte
// first. The sdbm hash of a one-letter name is its character code, so "x" is 78 00 00 00 and "a"
// is 61 00 00 00.
TEST(KeyedBinaryWriter, ExactBytes)
{
    struct Case
    {
        char const* name;
        std::function<void(ISerializer*)> write;
        // Hex of the records expected between the root's open and close; the loop below adds that
        // frame with framed().
        std::string inner;
    };
    std::vector<Case> cases = {
        {"nothing", [](ISerializer*) {}, ""},
        {"int 5",
         [](ISerializer* s) {
             // Reads as key 78 00 00 00, length 4, then 5 as 05 00 00 00.
             int v = 5;
             s->io("x", v);
         },
         "26 78 00 00 00 04 00 00 00 05 00 00 00"},
        {"bool true",
         [](ISerializer* s) {
             // A bool takes one byte, so its length field is 1 and not 4.
             bool v = true;
             s->io("x", v);
         },
         "26 78 00 00 00 01 00 00 00 01"},
        {"double 1.0",
         [](ISerializer* s) {
             // 1.0 has the bits 0x3FF0000000000000, which puts F0 3F last in the payload.
             double v = 1.0;
             s->io("x", v);
         },
         "26 78 00 00 00 08 00 00 00 00 00 00 00 00 00 F0 3F"},
        {"float 1.5",
         [](ISerializer* s) {
             // 1.5f has the bits 0x3FC00000. Its length is 4, the same as an int's, and the record
             // holds no type, so the reading side must know what it asks for.
             float v = 1.5f;
             s->io("x", v);
         },
         "26 78 00 00 00 04 00 00 00 00 00 C0 3F"},
        {"negative int",
         [](ISerializer* s) {
             // Two's complement: -2 is 0xFFFFFFFE.
             int v = -2;
             s->io("x", v);
         },
         "26 78 00 00 00 04 00 00 00 FE FF FF FF"},
        {"empty string",
         [](ISerializer* s) {
             // Empty text still leaves a record, with length 0, so a reader can tell it from a key
             // that was not written.
             std::string v;
             s->io("x", v);
         },
         "26 78 00 00 00 00 00 00 00"},
        {"string",
         [](ISerializer* s) {
             // The length counts the characters alone; no terminating zero is stored.
             std::string v = "ab";
             s->io("x", v);
         },
         "26 78 00 00 00 02 00 00 00 61 62"},
        {"nil platform string",
         [](ISerializer* s) {
             // Nil gives the same bytes as empty text, so the stream cannot tell the two apart.
             onRetainedPtr<NSString> v;
             s->io("x", v);
         },
         "26 78 00 00 00 00 00 00 00"},
        {"hashed name",
         [](ISerializer* s) {
             // Four bytes of hash are stored in place of the text. For "abc" the steps are 97,
             // then 98 + 97 * 65599 = 6363201, then 99 + 6363201 * 65599, which is 0x3025F862 in
             // 32 bits.
             onSdbmHashedString v("abc");
             s->io("x", v);
         },
         "26 78 00 00 00 04 00 00 00 62 F8 25 30"},
        {"scope a",
         [](ISerializer* s) {
             // The guard writes the open when it is built and the 0x2A when it is destroyed at the
             // end of the lambda, so the value written after it lands inside the scope.
             ISerializer::Scope a(s, "a");
             int v = 1;
             s->io("x", v);
         },
         "24 61 00 00 00 26 78 00 00 00 04 00 00 00 01 00 00 00 2A"},
        {"no scope",
         [](ISerializer* s) {
             // NoScope writes neither an open nor a close, so x lands directly in the root.
             ISerializer::Scope none(s, ISerializer::NoScope);
             int v = 1;
             s->io("x", v);
         },
         "26 78 00 00 00 04 00 00 00 01 00 00 00"},
        {"series of two ints",
         [](ISerializer* s) {
             // A series is a scope holding its element count under the "num_elements" key, then
             // the elements, which share the one key "a". Only their order in the stream tells
             // them apart.
             std::vector<int> v{7, 8};
             s->serialize("x", "a", v);
         },
         "24 78 00 00 00 26 10 E3 3A 4B 04 00 00 00 02 00 00 00 "
         "26 61 00 00 00 04 00 00 00 07 00 00 00 26 61 00 00 00 04 00 00 00 08 00 00 00 2A"},
    };
    for (auto const& c : cases)
        EXPECT_TRUE(sameBytes(writeKeyed(c.write), framed(c.inner))) << c.name;
}

// The type record has to come first in a polymorphic scope, since the reader needs the class
// before it can build the object that takes the remaining fields.
TEST(KeyedBinaryWriter, PolymorphicScopeHoldsTypeFirst)
{
    Bytes bytes = writeKeyed([](ISerializer* s) {
        onPointer<SerialTestShape> shape(new SerialTestCircle(1.0f, ""));
        s->serializePolymorphic("x", shape);
        onPointer<SerialTestShape> empty;
        s->serializePolymorphic("a", empty);
    });
    uint32_t circle = onSdbmHashedString("SerialTestCircle").getHash();
    // Scope "x" opens, then comes a value record with key 0x3A39E019, the sdbm hash of "___type",
    // and length 4. The loop appends the class hash low byte first, which makes 14 + 4 = 18 bytes.
    Bytes typeValue = hexBytes("24 78 00 00 00 26 19 E0 39 3A 04 00 00 00");
    for (int i = 0; i < 4; ++i)
        typeValue.push_back(uint8_t(circle >> (8 * i)));
    // Guards the iterator arithmetic below: 5 bytes of root open plus the 18 expected ones must
    // exist before they are sliced out.
    ASSERT_GE(bytes.size(), 5 + typeValue.size());
    // Compares just the prefix, because the circle's own fields follow the type.
    EXPECT_TRUE(sameBytes(Bytes(bytes.begin() + 5, bytes.begin() + 5 + long(typeValue.size())), typeValue));
    // An empty pointer is an empty scope.
    Bytes tail(bytes.end() - 7, bytes.end());
    // The seven bytes are the five of the open of "a", its close, and the root's close.
    EXPECT_TRUE(sameBytes(tail, hexBytes("24 61 00 00 00 2A 2A")));
}

// Writer and reader run the same serialize() method, so a field whose key or order differs between
// the two directions shows up here.
TEST(KeyedBinaryReader, RoundTripOfAModel)
{
    SerialTestModel written = SerialTestModel::sample();
    Bytes bytes = writeKeyed([&](ISerializer* s) { written.serialize(s); });
    // Starts from a default model, so the sample's values can only have come out of the stream.
    SerialTestModel read;
    readKeyed(bytes, [&](ISerializer* s) { read.serialize(s); });
    EXPECT_EQ(read.number, -7);
    EXPECT_EQ(read.big, 4000000000u);
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(read.ratio, 1.5f);
    EXPECT_EQ(read.precise, 0.25);
    EXPECT_EQ(read.text, "plain text");
    EXPECT_EQ(read.title.str(), "Caf\xC3\xA9");
    EXPECT_EQ(read.innerValue, 42);
    EXPECT_EQ(read.ints, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(read.points, written.points);
    // The member points to the base class, so the cast proves that the stored type rebuilt the
    // concrete one. The assertion after it stops the test before a null pointer is used.
    auto* circle = dynamic_cast<SerialTestCircle*>(read.shape.get());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->radius, 2.5f);
    EXPECT_EQ(circle->label, "ring");
    ASSERT_EQ(read.shapes.size(), 3u);
    auto* square = dynamic_cast<SerialTestSquare*>(read.shapes[0].get());
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->side, 3);
    EXPECT_EQ(square->name.str(), "box");
    // An empty pointer inside a series keeps its slot; were it dropped, the circle would move from
    // index 2 to 1.
    EXPECT_FALSE(read.shapes[1]);
    EXPECT_NE(dynamic_cast<SerialTestCircle*>(read.shapes[2].get()), nullptr);
}

// The removed byte is the root's 0x2A. Scope "a" was already closed when the lambda ended, so the
// root alone stays open, and the reader must accept that.
TEST(KeyedBinaryReader, StreamWithoutFinalCloseReadsTheSame)
{
    Bytes bytes = writeKeyed([](ISerializer* s) {
        ISerializer::Scope a(s, "a");
        int v = 9;
        s->io("x", v);
    });
    bytes.pop_back(); // as the disk-cache rows are stored
    int v = 0;
    readKeyed(bytes, [&](ISerializer* s) {
        ISerializer::Scope a(s, "a");
        s->io("x", v);
    });
    EXPECT_EQ(v, 9);
}

// Each read takes one value out of the stream. The third finds both values of "x" used up and
// leaves 77 alone; the scope named "x" does not count as a value.
TEST(KeyedBinaryReader, RepeatedKeysAreTakenInStreamOrder)
{
    Bytes bytes = writeKeyed([](ISerializer* s) {
        int a = 1, b = 2;
        s->io("x", a);
        s->io("x", b);
        ISerializer::Scope scope(s, "x"); // a scope of the same key is independent
    });
    int first = 0, second = 0, third = 77;
    readKeyed(bytes, [&](ISerializer* s) {
        s->io("x", first);
        s->io("x", second);
        s->io("x", third);
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 77);
}

// Reads that ask in another order than the stream's still take, for each key, its first
// untaken value in stream order, whether the scope is small or large, and whether some of its
// entries were already taken in order before the first read out of order.
TEST(KeyedBinaryReader, ReadsOutOfStreamOrderTakeEachKeyInStreamOrder)
{
    struct Case
    {
        char const* name;
        int width;   // keys k0..k(width-1), each written twice: value 100 + key, then 200 + key
        int inOrder; // how many keys are read in stream order before the rest, backwards
    };
    // Three keys stand for the small scope and twelve for the large one, each with and without a
    // run of ordered reads first. For width 3 and inOrder 1 the stream holds 100, 101, 102, 200,
    // 201, 202, 7 and the keys are asked for as k0, k2, k1.
    for (Case const c : {Case{"small", 3, 0}, Case{"small, partly in order", 3, 1}, Case{"large", 12, 0},
                         Case{"large, partly in order", 12, 5}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        for (int k = 0; k < c.width; ++k)
            names.push_back("k" + std::to_string(k));
        Bytes bytes = writeKeyed([&](ISerializer* s) {
            ISerializer::Scope scope(s, "scope");
            for (int round = 1; round <= 2; ++round) {
                for (int k = 0; k < c.width; ++k) {
                    int value = round * 100 + k;
                    s->io(names[size_t(k)].c_str(), value);
                }
            }
            int after = 7;
            s->io("after", after);
        });
        // -1 is never written to the stream, so finding it afterwards means that the read left its
        // variable alone.
        std::vector<int> first(size_t(c.width), -1), second(size_t(c.width), -1), third(size_t(c.width), -1);
        int after = -1;
        readKeyed(bytes, [&](ISerializer* s) {
            ISerializer::Scope scope(s, "scope");
            std::vector<int> order;
            for (int k = 0; k < c.inOrder; ++k)
                order.push_back(k);
            for (int k = c.width - 1; k >= c.inOrder; --k)
                order.push_back(k);
            for (size_t i = 0; i < order.size(); ++i) {
                // "after" is the last record of the scope, so asking for it here jumps over the
                // values not yet taken. They must still be found by the reads that follow.
                if (i == size_t(c.inOrder))
                    s->io("after", after);
                s->io(names[size_t(order[i])].c_str(), first[size_t(order[i])]);
            }
            // The second pass has to return 200 + k for each key, whatever order the first pass
            // used.
            for (int k : order)
                s->io(names[size_t(k)].c_str(), second[size_t(k)]);
            // By now both values of each key are taken, so this pass must change nothing.
            for (int k : order)
                s->io(names[size_t(k)].c_str(), third[size_t(k)]);
        });
        EXPECT_EQ(after, 7);
        for (int k = 0; k < c.width; ++k) {
            EXPECT_EQ(first[size_t(k)], 100 + k) << names[size_t(k)];
            EXPECT_EQ(second[size_t(k)], 200 + k) << names[size_t(k)];
            EXPECT_EQ(third[size_t(k)], -1) << names[size_t(k)];
        }
    }
}

// Reading with defaults in place is how data without some field still loads: a key that is not
// found leaves the caller's variable as it was.
TEST(KeyedBinaryReader, MissingKeysAndScopesKeepValues)
{
    Bytes bytes = writeKeyed([](ISerializer* s) {
        int v = 3;
        s->io("present", v);
    });
    int missing = 11, inside = 12, present = 0;
    onPointer<SerialTestShape> shape(new SerialTestCircle(1, ""));
    readKeyed(bytes, [&](ISerializer* s) {
        s->io("absent", missing);
        {
            ISerializer::Scope nowhere(s, "nowhere");
            // The root does hold "present", but a lookup inside a scope that was not found must
            // not fall back to the enclosing one, so inside stays 12.
            s->io("present", inside);
            // Nests a second absent scope, so that leaving both has to bring the reader back to
            // the root for the next read of "present".
            ISerializer::Scope deeper(s, "deeper");
        }
        s->io("present", present);
        // Unlike a plain value, the pointer does not keep its old object, which is why it starts
        // out holding a circle.
        s->serializePolymorphic("shape", shape);
    });
    EXPECT_EQ(missing, 11);
    EXPECT_EQ(inside, 12);
    EXPECT_EQ(present, 3);
    EXPECT_FALSE(shape); // a polymorphic pointer without its scope becomes empty
}

// Together with the round trip, where the same accent is read as UTF-8, this fixes both ways of
// decoding: bytes that are not valid UTF-8 are taken as NeXTSTEP text, and 0xDD comes out as C3
// A9.
TEST(KeyedBinaryReader, PlatformStringsFromOlderFilesAreDecoded)
{
    // "Caf" and 0xDD, an e with acute accent in the NeXTSTEP encoding, is not valid UTF-8.
    Bytes bytes = framed("26 78 00 00 00 04 00 00 00 43 61 66 DD");
    onRetainedPtr<NSString> text;
    std::string raw;
    readKeyed(bytes, [&](ISerializer* s) { s->io("x", text); });
    readKeyed(bytes, [&](ISerializer* s) { s->io("x", raw); });
    EXPECT_EQ(text.str(), "Caf\xC3\xA9");
    EXPECT_EQ(raw, "Caf\xDD"); // byte strings stay bytes
}

TEST(KeyedBinaryReader, DoubleFieldReadsAFloatWrittenBeforeIt)
{
    // Files cached before a field became a double hold it as a float: it reads widened, exactly.
    struct Case
    {
        char const* name;
        std::string inner;
        double expected;
    };
    // The record's length decides how it is read: 8 bytes as a double, 4 as a float, any other
    // length not at all. 0x4E9AF8DA is 10156250 * 2^7 = 1300000000, so widening it loses nothing.
    // A float that is not finite is refused, although its length fits.
    std::vector<Case> const cases = {
        {"double", "26 78 00 00 00 08 00 00 00 00 00 00 00 00 00 F0 3F", 1.0},
        {"float 1.5", "26 78 00 00 00 04 00 00 00 00 00 C0 3F", 1.5},
        {"float 1300000000", "26 78 00 00 00 04 00 00 00 DA F8 9A 4E", 1300000000.0},
        {"float infinity keeps the value", "26 78 00 00 00 04 00 00 00 00 00 80 7F", 7.0},
        {"two bytes keep the value", "26 78 00 00 00 02 00 00 00 C0 3F", 7.0},
    };
    for (auto const& c : cases) {
        // 7.0 is in none of the records, so it marks a read that was refused.
        double value = 7.0;
        readKeyed(framed(c.inner), [&](ISerializer* s) { s->io("x", value); });
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

// Damaged input may lose values but must neither crash nor hang, and what stood before the damage
// stays readable.
TEST(KeyedBinaryReader, DamagedStreamsNeverFail)
{
    SerialTestModel sample = SerialTestModel::sample();
    Bytes full = writeKeyed([&](ISerializer* s) { sample.serialize(s); });
    // Every cut of a valid stream reads without failing.
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        // Cuts fall inside markers, keys, lengths and payloads in turn; the last round is the
        // undamaged stream.
        Bytes part(full.begin(), full.begin() + long(cut));
        SerialTestModel m;
        readKeyed(part, [&](ISerializer* s) { m.serialize(s); });
        // Only the empty prefix has a checked result; for the other cuts it is enough that the
        // read returns.
        if (cut == 0) {
            EXPECT_EQ(m.number, 0);
        }
    }

    struct Case
    {
        char const* name;
        Bytes bytes;
        int expected;
    };
    // 55 is the variable's starting value, so it means nothing was read. A length of 0xFFFFFFFF
    // with two bytes behind it must not be believed. A value or a close outside the root yields
    // nothing, even when valid records follow, while the 5 stored ahead of the unknown marker 0x41
    // survives.
    std::vector<Case> cases = {
        {"zero bytes", {}, 55},
        {"length far beyond the data", framed("26 78 00 00 00 FF FF FF FF 05"), 55},
        {"value shorter than an int", framed("26 78 00 00 00 02 00 00 00 05 00"), 55},
        {"value at depth 0", hexBytes("26 78 00 00 00 04 00 00 00 05 00 00 00"), 55},
        {"close at depth 0", hexBytes("2A 24 C2 C9 20 EF 26 78 00 00 00 04 00 00 00 05 00 00 00"), 55},
        {"unknown marker keeps earlier records",
         framed("26 78 00 00 00 04 00 00 00 05 00 00 00 41 26 78 00 00 00 04 00 00 00 06 00 00 00"), 5},
        {"key cut off", hexBytes("24 C2 C9 20"), 55},
    };
    for (auto const& c : cases) {
        int v = 55;
        readKeyed(c.bytes, [&](ISerializer* s) { s->io("x", v); });
        EXPECT_EQ(v, c.expected) << c.name;
    }
}

// 100000 nested opens without a close take just 500000 bytes. A reader that recursed once per open
// scope could run out of stack, so depth needs a limit of its own. No value named "x" exists at
// any level, so v keeps its 1.
TEST(KeyedBinaryReader, DeepNestingIsCut)
{
    Bytes bytes;
    for (int i = 0; i < 100000; ++i) {
        Bytes open = hexBytes("24 78 00 00 00");
        bytes.insert(bytes.end(), open.begin(), open.end());
    }
    int v = 1;
    readKeyed(bytes, [&](ISerializer* s) {
        ISerializer::Scope a(s, "x");
        s->io("x", v);
    });
    EXPECT_EQ(v, 1);
}

// The count comes from the data and cannot be used as a size unchecked: room for 4294967295
// elements would take gigabytes.
TEST(KeyedBinaryReader, HugeElementCountIsBoundedByTheStream)
{
    // "num_elements" claims 0xFFFFFFFF, the series holds one point.
    Bytes bytes = framed("24 78 00 00 00 26 10 E3 3A 4B 04 00 00 00 FF FF FF FF "
                         "24 61 00 00 00 2A 2A");
    std::vector<SerialTestPoint> points;
    std::vector<onPointer<SerialTestShape>> shapes;
    std::vector<int> ints;
    // Objects, polymorphic pointers and plain ints are read by different calls, so the bound is
    // checked for each. The limit of 2 leaves the exact size open.
    readKeyed(bytes, [&](ISerializer* s) { s->serialize("x", "a", points); });
    readKeyed(bytes, [&](ISerializer* s) { s->serializePolymorphic("x", "a", shapes); });
    readKeyed(bytes, [&](ISerializer* s) { s->serialize("x", "a", ints); });
    EXPECT_LE(points.size(), 2u);
    EXPECT_LE(shapes.size(), 2u);
    EXPECT_LE(ints.size(), 2u);
}

// The class named in the stream must derive from the pointer's class, and this has to be settled
// before an object is built.
TEST(KeyedBinaryReader, StoredTypeMustBeTheExpectedClass)
{
    Bytes bytes = writeKeyed([](ISerializer* s) {
        ISerializer::Scope scope(s, "shape");
        // Writes the type record by hand, since a pointer to a shape could not hold this unrelated
        // class.
        s->beginEncodeType(&SerialTestStranger::s_RTTI);
        s->endEncodeType();
    });
    // The counter is static and outlives a single test, so it is set to zero before the read.
    SerialTestStranger::sCreated = 0;
    onPointer<SerialTestShape> shape(new SerialTestCircle(1, ""));
    readKeyed(bytes, [&](ISerializer* s) { s->serializePolymorphic("shape", shape); });
    EXPECT_FALSE(shape);
    EXPECT_EQ(SerialTestStranger::sCreated, 0);

    // A zero or unknown type gives no object either.
    for (char const* type : {"00 00 00 00", "01 02 03 04"}) {
        // The bytes match the prefix a polymorphic scope starts with, followed by the type under
        // test. The 2A closes "x", and framed() adds the root's.
        Bytes b = framed(std::string("24 78 00 00 00 26 19 E0 39 3A 04 00 00 00 ") + type + " 2A");
        onPointer<SerialTestShape> p(new SerialTestCircle(1, ""));
        readKeyed(b, [&](ISerializer* s) { s->serializePolymorphic("x", p); });
        EXPECT_FALSE(p) << type;
    }
}

TEST(KeyedBinaryReader, FileSourceParsesTheLastByte)
{
    // The process id keeps test programs running at the same time from sharing a file.
    auto path = std::filesystem::temp_directory_path() / ("quelm-serial-keyed-" + std::to_string(::getpid()));
    {
        // The block matters: at its end the writer goes first and the sink after it, so the root
        // is closed and the file complete before the reader opens it.
        onPointer<BinaryFileSink> sink(new BinaryFileSink(path.c_str()));
        BinarySdbmKeyedWriter writer(onPointer<BinarySink>(sink.get()), true);
        writer.AddRef(); // held on the stack: keep counted pointers from deleting it
        int v = 21;
        writer.io("x", v);
    }
    int v = 0;
    {
        BinarySdbmKeyedReader reader(onPointer<BinarySource>(new BinaryFileSource(path.c_str())), true);
        reader.AddRef();
        reader.io("x", v);
    }
    EXPECT_EQ(v, 21);
    std::filesystem::remove(path);
}

// The base classes store a key as a length byte and its characters, where the Sdbm classes store a
// four-byte hash. The two forms share markers and value layout but cannot read each other's keys.
TEST(KeyedBinaryTextKeys, BaseClassesCodeKeysAsText)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        // The writer lives in its own block because its destruction writes the root's close; the
        // outer pointer keeps the sink alive for the look at its data.
        onPointer<BinaryKeyedWriter> writer(new BinaryKeyedWriter(true));
        writer->initialize(onPointer<BinarySink>(sink.get()));
        int v = 5;
        writer->io("ab", v);
    }
    auto const* data = reinterpret_cast<uint8_t const*>(sink->getDataBuffer());
    Bytes bytes(data, data + sink->getDataSize());
    // "root" is 04 72 6F 6F 74 and "ab" is 02 61 62; the value's length still takes four bytes.
    EXPECT_TRUE(sameBytes(bytes, hexBytes("24 04 72 6F 6F 74 26 02 61 62 04 00 00 00 05 00 00 00 2A")));

    onPointer<BinaryKeyedReader> reader(new BinaryKeyedReader(true));
    reader->readFromSourceNow(onPointer<BinarySource>(
        new BinaryMemorySource(reinterpret_cast<char const*>(bytes.data()), unsigned(bytes.size()))));
    int v = 0;
    reader->io("ab", v);
    EXPECT_EQ(v, 5);
}

TEST(KeyedBinaryReader, DamageNamesWhatIsWrongWithTheStream)
{
    struct Case
    {
        Bytes bytes;
        std::string damage;
    };
    // A memory source ends with its last byte, unread, so even a whole stream ends with its root
    // open (cache rows are stored that way); a file source reads it (see the next test).
    std::string const open = "scopes are still open at the end";
    // In the last two cases the marker of interest stands ahead of a further 2A, because a marker
    // in the final position would not be parsed. The cut-off value promises four bytes and has
    // two.
    Case const cases[] = {
        {hexBytes("24 C2 C9 20 EF 26 78 00 00 00 04 00 00 00 05 00 00 00 2A"), open},
        {hexBytes("24 C2 C9 20 EF 26 78 00 00 00 04 00 00 00 05 00 00 00"), open},
        {hexBytes(""), "the stream holds no record"},
        {hexBytes("24 C2 C9 20 EF 26 78 00 00 00 04 00 00 00 05 00"), "a value is cut off"},
        {hexBytes("24 C2 C9 20 EF 7F 2A"), "an unknown record marker"},
        {hexBytes("2A 2A"), "a scope closes that was never opened"},
    };
    for (Case const& c : cases) {
        onPointer<BinarySource> source(
            new BinaryMemorySource(reinterpret_cast<char const*>(c.bytes.data()), unsigned(c.bytes.size())));
        onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
        // A null damage() means nothing was wrong. It is turned into empty text because a
        // std::string must not be built from a null pointer.
        EXPECT_EQ(std::string(reader->damage() ? reader->damage() : ""), c.damage) << c.damage;
    }
}

// Damage is reported beside the data, not in place of it: without the root's close the value still
// arrives as 5, and just the flag differs.
TEST(KeyedBinaryReader, FileSourceNeedsTheRootsCloseToBeWhole)
{
    auto path = std::filesystem::temp_directory_path() / ("quelm-serial-damage-" + std::to_string(::getpid()));
    // Writes the bytes as they are, reads "x" back and answers the value together with whether
    // damage was reported. The file is closed before the reader opens it, so no bytes are still
    // waiting in the buffer.
    auto readBack = [&](Bytes const& bytes) {
        {
            FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        onPointer<BinarySdbmKeyedReader> reader(
            new BinarySdbmKeyedReader(onPointer<BinarySource>(new BinaryFileSource(path.c_str())), true));
        int v = 0;
        reader->io("x", v);
        return std::make_pair(v, reader->damage() != nullptr);
    };
    EXPECT_EQ(readBack(hexBytes("24 C2 C9 20 EF 26 78 00 00 00 04 00 00 00 05 00 00 00 2A")), std::make_pair(5, false));
    // The file's last byte is a record: without the close the root is still open at the end.
    EXPECT_EQ(readBack(hexBytes("24 C2 C9 20 EF 26 78 00 00 00 04 00 00 00 05 00 00 00")), std::make_pair(5, true));
    std::filesystem::remove(path);
}

// The key hash folds several bytes per step; it must be the plain byte-by-byte sdbm value for
// every length and every byte value (the stored keys of existing files depend on it).
TEST(SdbmHash, FoldingBytesGivesTheByteByByteValue)
{
    // The reference to compare with: h = c + h * 65599, wrapping at 32 bits. For "ab" that is 98 +
    // 97 * 65599 = 6363201.
    auto const plain = [](std::string const& text) {
        uint32_t h = 0;
        for (unsigned char c : text)
            h = c + h * 65599u;
        return h;
    };
    // Also requires the hash to be usable in constant expressions.
    static_assert(onSdbmHash("") == 0 && onSdbmHash("a") == 97);
    EXPECT_EQ(onSdbmHash(nullptr), 0u);
    std::string text;
    // Growing one byte at a time up to 13 covers full folding steps as well as the leftover bytes
    // after them.
    for (int length = 0; length <= 13; ++length) {
        EXPECT_EQ(onSdbmHash(text.c_str()), plain(text)) << text;
        // Appends 'a', 0xE9, 'c', 0xE9 and so on. Taken as a signed char, 0xE9 would add -23
        // instead of 233 and give another hash.
        text += char(length % 2 ? 0xE9 : 'a' + length); // bytes above 127 count as unsigned
    }
    for (char const* name : {"num_elements", "___type", "cell", "look", "falling"})
        EXPECT_EQ(onSdbmHash(name), plain(name)) << name;
}
