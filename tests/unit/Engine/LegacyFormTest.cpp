// The legacy unkeyed form and the choice of reader for a save file.
#include "SerializerModels.h"
#include "SerializerTestHelpers.h"

#include "Game/System/LegacyReader.h"
#include "Kernel/IO/BinaryReader.h"
#include "Kernel/IO/LittleEndian.h"
#include "Math/onColor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Gives each test a directory named after the process and deletes it with its contents afterwards,
// so files cannot leak from one test into the next.
class LegacyFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDir = std::filesystem::temp_directory_path() / ("quelm-serial-legacy-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDir);
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }

    // Returns the path as text for a reader's constructor. The stream is closed when the function
    // returns, so the bytes are on disk before a caller can open them.
    std::string file(char const* name, Bytes const& bytes)
    {
        auto path = mDir / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

    std::filesystem::path mDir;
};

// Low byte first, as the files store numbers: u32(0x3F000000), the bits of 0.5f, gives 00 00 00
// 3F.
Bytes u32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// Takes the left side by value and appends to that copy, so a chain such as colour + ints + shapes
// leaves its parts unchanged.
Bytes operator+(Bytes a, Bytes const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// This form has no keys, so the names passed to io() have no effect and the order of the calls
// alone decides what each variable gets. One call too many or too few would shift all later
// values.
TEST_F(LegacyFormTest, ValuesInOrderWithoutKeys)
{
    // In order: int 7, float 1.5, length 3 with "abc", length 0 for the empty string, then one
    // byte each for true and false.
    BinaryReader reader(file("v", hexBytes("07 00 00 00 00 00 C0 3F 03 00 00 00 61 62 63 00 00 00 00 01 00")).c_str());
    reader.AddRef();
    EXPECT_FALSE(reader.supportsKeys());
    EXPECT_TRUE(reader.isReading());
    int i = 0;
    float f = 0;
    // The variables start out different from what the file holds, so a skipped read would be
    // noticed.
    std::string abc, empty = "x";
    bool yes = false, no = true;
    reader.io("anything", i);
    reader.io("else", f);
    reader.io("a", abc);
    reader.io("b", empty);
    reader.io("c", yes);
    reader.io("d", no);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(abc, "abc");
    EXPECT_EQ(empty, "");
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
}

// A scope has no bytes of its own here, a series is just its count and elements, and an object is
// its class hash followed by its fields.
TEST_F(LegacyFormTest, ScopesSeriesAndObjectsLeaveNoTrace)
{
    float one = 1.0f, half = 0.5f;
    Bytes colour = u32(LittleEndian::fromFloat(half)) + u32(LittleEndian::fromFloat(one)) + u32(0) +
                   u32(LittleEndian::fromFloat(one));
    Bytes ints = hexBytes("02 00 00 00 05 00 00 00 06 00 00 00");
    // The circle is its class hash, radius 0.5, then label length 2 and "ok".
    Bytes circle = u32(SerialTestCircle::s_RTTI.GetNameHash().getHash()) + u32(LittleEndian::fromFloat(half)) +
                   hexBytes("02 00 00 00 6F 6B");
    // The stranger is a bare class hash at the very end, so no later value depends on how much a
    // refused object would consume.
    Bytes shapes = hexBytes("02 00 00 00") + circle + u32(SerialTestStranger::s_RTTI.GetNameHash().getHash());
    BinaryReader reader(file("s", colour + ints + shapes).c_str());
    reader.AddRef();
    onColor c;
    std::vector<int> values;
    std::vector<onPointer<SerialTestShape>> list;
    {
        ISerializer::Scope scope(&reader, "whatever");
        reader.io("tint", c);
    }
    reader.serialize("ints", "int", values);
    SerialTestStranger::sCreated = 0;
    reader.serializePolymorphic("shapes", "shape", list);
    EXPECT_EQ(c.r, 0.5f);
    EXPECT_EQ(c.g, 1.0f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_EQ(values, (std::vector<int>{5, 6}));
    ASSERT_EQ(list.size(), 2u);
    auto* read = dynamic_cast<SerialTestCircle*>(list[0].get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->radius, 0.5f);
    EXPECT_EQ(read->label, "ok");
    EXPECT_FALSE(list[1]); // not a shape: refused, never built
    EXPECT_EQ(SerialTestStranger::sCreated, 0);
}

// With no record lengths to check against, the end of the file is the only limit on a count, and
// it has to hold for text and for series.
TEST_F(LegacyFormTest, ShortAndDamagedFiles)
{
    // A count far beyond the end takes what is left; a partial int is not read.
    BinaryReader strings(file("d1", hexBytes("FF FF FF FF 61 62 00 63")).c_str());
    strings.AddRef();
    std::string text = "unchanged";
    strings.io("t", text);
    EXPECT_EQ(text, "ab"); // up to the first zero byte

    // An int needs four bytes and two are left, so value keeps its 9.
    BinaryReader tail(file("d2", hexBytes("01 02")).c_str());
    tail.AddRef();
    int value = 9;
    tail.io("v", value);
    EXPECT_EQ(value, 9);

    // The count claims 4294967295 points while four bytes remain, and the list may not grow beyond
    // one point per remaining byte.
    BinaryReader counts(file("d3", hexBytes("FF FF FF FF 01 00 00 00")).c_str());
    counts.AddRef();
    std::vector<SerialTestPoint> points;
    counts.serialize("p", "q", points);
    EXPECT_LE(points.size(), 4u);

    // Platform strings of these files are NeXTSTEP text.
    BinaryReader platform(file("d4", hexBytes("02 00 00 00 DD 41")).c_str());
    platform.AddRef();
    onRetainedPtr<NSString> name;
    platform.io("n", name);
    // The literal is split because "\xA9A" would be read as a single hex escape.
    EXPECT_EQ(name.str(), "\xC3\xA9"
                          "A");
}

// An absent file acts like an empty one: the constructor succeeds and the reads find nothing. The
// list's two elements still come out as 0, not as their old 1 and 2, and the pointer is emptied
// because no type could be read.
TEST_F(LegacyFormTest, MissingFileLeavesDefaults)
{
    BinaryReader reader((mDir / "absent").c_str());
    reader.AddRef();
    SerialTestModel model;
    model.ints = {1, 2};
    model.shape = new SerialTestCircle(1, "");
    model.serialize(&reader);
    EXPECT_EQ(model.number, 0);
    EXPECT_EQ(model.text, "");
    EXPECT_EQ(model.ints, (std::vector<int>{0, 0})); // the count kept the list's size
    EXPECT_FALSE(model.shape);
}

// The caller passes the .vyml path both times. While that file exists it is read in keyed form;
// once it is gone, the file of the same name without the extension is opened in the legacy form.
TEST_F(LegacyFormTest, SaveFilesPickTheirReader)
{
    Bytes keyed = writeKeyed([](ISerializer* s) {
        unsigned int t = 12;
        s->io("timestamp", t);
    });
    std::string live = file("QuelmTicker.vyml", keyed);
    auto reader = createLegacyReader(live);
    ASSERT_TRUE(reader);
    // Each class has one static descriptor, so comparing addresses identifies the exact reader
    // class.
    EXPECT_EQ(reader->GetRTTI(), &BinarySdbmKeyedReader::s_RTTI);
    unsigned int t = 0;
    reader->io("timestamp", t);
    EXPECT_EQ(t, 12u);

    std::filesystem::remove(live);
    // Holds 13 where the keyed file held 12, so the last check cannot pass on the value left in t
    // by the first read.
    file("QuelmTicker", hexBytes("0D 00 00 00"));
    auto legacy = createLegacyReader(live);
    EXPECT_EQ(legacy->GetRTTI(), &BinaryReader::s_RTTI);
    legacy->io("timestamp", t);
    EXPECT_EQ(t, 13u);
}
