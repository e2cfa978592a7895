// Parameter escaping, the flat form writer and the nested query / multipart writer: the bytes
// that go on the wire.

#include "Kernel/IO/HttpNestedQueryStringWriter.h"
#include "Kernel/IO/HttpQueryStringWriter.h"
#include "Platform/Email/EmailPrompter.h"
#include "unit/Web/WebTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using webtest::TestComment;
using webtest::TestGhost;
using webtest::TestRecording;

// Takes and returns plain text so that the cases can be written as literals; a nil result has to
// be tested on the NSString itself, as is done below.
std::string escape(std::string const& text)
{
    return EmailPrompter::convertToValidParameter(onRetainedPtr<NSString>(text)).str();
}

std::string asText(std::vector<uint8_t> const& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(ParameterEscaping, EscapesEverythingButLettersDigitsHyphenAndUnderscore)
{
    // Escaping works byte by byte with upper-case hex, so the two UTF-8 bytes of one accented
    // letter give two escapes. Text that is already escaped gets no special treatment: "%20"
    // becomes "%2520", so escaping twice changes the text. The dot and the tilde are escaped too.
    struct Case
    {
        char const* in;
        char const* out;
    } const cases[] = {
        {"a&b=c", "a%26b%3Dc"},
        {"a b", "a%20b"},
        {"\xC3\xA9", "%C3%A9"},
        {"100%", "100%25"},
        {"%20", "%2520"},
        {"Az09-_", "Az09-_"},
        {"", ""},
        {"a+b.c/d~e", "a%2Bb%2Ec%2Fd%7Ee"},
        {"\n\t", "%0A%09"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(escape(c.in), c.out) << c.in;
    // Every character of the extra list is escaped.
    for (char const* p = EmailPrompter::illegalCharacters; *p; ++p)
        EXPECT_EQ(escape(std::string(1, *p)).front(), '%') << *p;
    // Pins the length of the list, since the loop above would also pass on a shortened one.
    EXPECT_EQ(std::strlen(EmailPrompter::illegalCharacters), 31u);
    // Nil stays nil, while an empty string stays an empty string, so a caller can still tell a
    // missing value from an empty one.
    EXPECT_TRUE(EmailPrompter::convertToValidParameter(onRetainedPtr<NSString>()).isNil());
}

TEST(ParameterEscaping, DecodingIsTheInverseAndRejectsDamagedEscapesWhole)
{
    // "%41" shows that decoding makes a single pass: it is escaped to "%2541" and comes back as
    // "%41", not as "A".
    for (std::string text : {"a&b=c", "with space", "\xC3\xA9t\xC3\xA9", "100%", "plain", "", "%41"})
        EXPECT_EQ(EmailPrompter::convertFromValidParameter(escape(text)).str(), text);
    // A plus sign stands for itself and does not become a space, unlike in ordinary form decoding.
    // Hex digits are accepted in either case.
    EXPECT_EQ(EmailPrompter::convertFromValidParameter(std::string("a+b%2b")).str(), "a+b+");
    EXPECT_EQ(EmailPrompter::convertFromValidParameter(std::string("%c3%A9")).str(), "\xC3\xA9");
    // The first four have broken escapes. The last three are well-formed escapes whose bytes are
    // not valid UTF-8: a byte that never occurs, a lead byte without its follower, and an overlong
    // zero. Good text before the damage, as in "ok%G0", is not returned either.
    for (std::string bad : {"%", "%4", "%zz", "ok%G0", "%FF", "%C3", "%C0%80"})
        EXPECT_TRUE(EmailPrompter::convertFromValidParameter(bad).isNil()) << bad;
}

TEST(FlatQueryWriter, WritesBareKeysInOrderWithEscapedTexts)
{
    HttpQueryStringWriter writer;
    EXPECT_FALSE(writer.supportsKeys());
    bool yes = true;
    int negative = -7;
    // Unsigned values are printed as signed ones: 0x80000001 is 2147483649, and minus 4294967296
    // that gives the -2147483647 expected below.
    unsigned int big = 0x80000001u;
    float tenth = 0.1f;
    // Floats are written with six decimals, so a value this small reaches the wire as 0.000000.
    float tiny = 0.0000001f;
    double half = 1.5;
    std::string plain = "a&b=c";
    onRetainedPtr<NSString> empty("");
    writer.io("flag", yes);
    {
        // The flat form drops scope names, so both writes inside "account" come out as a bare "n"
        // and the key simply repeats.
        ISerializer::Scope scope(&writer, "account");
        writer.io("n", negative);
        writer.io("n", big);
    }
    writer.io("tenth", tenth);
    writer.io("tiny", tiny);
    writer.io("half", half);
    writer.io("text", plain);
    writer.io("empty", empty);
    std::vector<int> series{4, 5, 6};
    // A series writes its count first and then one pair per element under the element name; the
    // outer name "ids" does not appear.
    writer.serialize("ids", "id", series);
    EXPECT_EQ(asText(writer.getQueryStringAsData()),
              "flag=1&n=-7&n=-2147483647&tenth=0.100000&tiny=0.000000&half=1.500000&text=a%26b%3Dc&empty="
              "&num_elements=3&id=4&id=5&id=6");
}

TEST(FlatQueryWriter, OnePairHasNoSeparatorAndAReferenceIsItsIdKeys)
{
    HttpQueryStringWriter writer;
    onRetainedPtr<NSString> name("Ann Lee");
    writer.io("name", name);
    EXPECT_EQ(asText(writer.getQueryStringAsData()), "name=Ann%20Lee");

    HttpQueryStringWriter comment;
    // A local id is written under "id_local" and a remote one under "id". The poster is a
    // reference without a held object, so it adds only its own id pair, and the flat form does not
    // show that this "id" belongs to the poster.
    TestComment c(ResourceId<TestComment>(3, IResourceId::kLocal), "hi", 2);
    c.mPoster = onResourcePtr<webtest::TestSummary>(ResourceId<webtest::TestSummary>(9, IResourceId::kRemote));
    c.serialize(&comment);
    EXPECT_EQ(asText(comment.getQueryStringAsData()), "id_local=3&body=hi&likes=2&id=9");
}

TEST(NestedQueryWriter, NamesFollowTheOpenScopes)
{
    // The outermost name is written bare and each name below it goes in brackets.
    HttpNestedQueryStringWriter writer;
    int value = 1;
    writer.io("page", value);
    {
        ISerializer::Scope comment(&writer, "comment");
        writer.io("body", value);
    }
    {
        ISerializer::Scope a(&writer, "a");
        ISerializer::Scope b(&writer, "b");
        writer.io("c", value);
    }
    {
        // The third argument marks the scope as a series. The next name below a series is replaced
        // by empty brackets, so "item" vanishes and "name" follows as usual: items[][name].
        ISerializer::Scope items(&writer, "items", true);
        ISerializer::Scope item(&writer, "item");
        writer.io("name", value);
    }
    {
        ISerializer::Scope a(&writer, "a");
        // The same rule with a value directly inside the series: here it is the value's own name,
        // "x", that gives way to the empty brackets.
        ISerializer::Scope b(&writer, "b", true);
        writer.io("x", value);
    }
    std::vector<int> ids{7, 8, 9};
    // Each element becomes its own "ids[]" parameter, and no count is written, unlike in the flat
    // form.
    writer.serialize("ids", "id", ids);
    std::vector<std::string> names;
    for (auto const& parameter : writer.getParameters())
        names.push_back(parameter->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"page", "comment[body]", "a[b][c]", "items[][name]", "a[b][]", "ids[]",
                                               "ids[]", "ids[]"}));
    // The brackets in names go out as they are; percent escaping applies to text values only.
    EXPECT_EQ(writer.getQueryString(),
              "page=1&comment[body]=1&a[b][c]=1&items[][name]=1&a[b][]=1&ids[]=7&ids[]=8&ids[]=9");
}

TEST(NestedQueryWriter, ValuesPrintAsThePlatformPrintsThem)
{
    HttpNestedQueryStringWriter writer;
    bool yes = true;
    float twoAndHalf = 2.5f;
    // All bits set reads as -1 when printed as a signed number, the same rule as in the flat
    // writer.
    unsigned int all = 0xFFFFFFFFu;
    onRetainedPtr<NSString> text("a b");
    writer.io("b", yes);
    writer.io("f", twoAndHalf);
    writer.io("u", all);
    writer.io("t", text);
    EXPECT_EQ(writer.getQueryString(), "b=1&f=2.500000&u=-1&t=a%20b");
}

TEST(NestedQueryWriter, MultipartBodyIsByteExact)
{
    HttpNestedQueryStringWriter empty;
    EXPECT_EQ(empty.getQueryString(), "");
    EXPECT_EQ(asText(empty.getMultipartFormHTTPBody()), "--sadf8as9fha3fpaef8ah--");
    // With no parameters only the closing delimiter remains: two hyphens, the 20 characters of the
    // boundary and two more hyphens, with no line break after them.
    EXPECT_EQ(empty.getMultipartFormHTTPBody().size(), 24u);

    HttpNestedQueryStringWriter writer;
    {
        ISerializer::Scope comment(&writer, "comment");
        onRetainedPtr<NSString> hi("hi");
        writer.io("body", hi);
    }
    EXPECT_EQ(writer.getMultipartFormBoundary(), "sadf8as9fha3fpaef8ah");
    // Each part ends with its own line break, and the closing delimiter follows directly. An empty
    // line separates the part's header from its value.
    EXPECT_EQ(asText(writer.getMultipartFormHTTPBody()), "--sadf8as9fha3fpaef8ah\r\n"
                                                         "Content-Disposition: form-data; name=\"comment[body]\"\r\n"
                                                         "\r\n"
                                                         "hi\r\n"
                                                         "--sadf8as9fha3fpaef8ah--");

    HttpNestedQueryStringWriter spaced;
    onRetainedPtr<NSString> text("a b");
    spaced.io("q", text);
    // Text values are percent-escaped in the multipart body as well, so the receiver has to
    // unescape them there too.
    EXPECT_NE(asText(spaced.getMultipartFormHTTPBody()).find("\r\n\r\na%20b\r\n"), std::string::npos);
}

TEST(NestedQueryWriter, HeldResourceTravelsWholeAsAKeyedBinaryFilePart)
{
    TestGhost ghost(ResourceId<TestGhost>(4, IResourceId::kRemote), 77);
    // The ghost holds the recording object itself and not just an id, which is what makes the
    // writer send it as a file part.
    ghost.mCapture.reset(new TestRecording(ResourceId<TestRecording>(6, IResourceId::kRemote), 12));

    HttpNestedQueryStringWriter writer;
    {
        ISerializer::Scope scope(&writer, "ghost");
        ghost.serialize(&writer);
    }
    // A file part has no text form, so the query string leaves it out, but its separator stays:
    // hence the trailing ampersand.
    EXPECT_EQ(writer.getQueryString(), "ghost[id]=4&ghost[score]=77&");

    // The expected payload comes from the keyed binary writer itself, so this test fixes the
    // framing around the bytes and which fields go in, not the binary encoding. The recording's
    // keys are bare here, without the "ghost" prefix.
    std::string inner = webtest::keyedBinary([](ISerializer* s) {
        unsigned int id = 6;
        int frames = 12;
        s->io("id", id);
        s->io("frames", frames);
    });
    EXPECT_EQ(
        asText(writer.getMultipartFormHTTPBody()),
        "--sadf8as9fha3fpaef8ah\r\n"
        "Content-Disposition: form-data; name=\"ghost[id]\"\r\n\r\n4\r\n"
        "--sadf8as9fha3fpaef8ah\r\n"
        "Content-Disposition: form-data; name=\"ghost[score]\"\r\n\r\n77\r\n"
        "--sadf8as9fha3fpaef8ah\r\n"
        "Content-Disposition: form-data; name=\"ghost[capture]\"; filename=\"ghost[capture].BinarySdbmKeyedWriter\"\r\n"
        "Content-Type: BinarySdbmKeyedWriter\r\n"
        "Content-Transfer-Encoding: binary\r\n"
        "\r\n" +
            inner + "\r\n--sadf8as9fha3fpaef8ah--");
}

TEST(NestedQueryWriter, PolymorphicTypeAndSeriesCountsAreNotWritten)
{
    HttpNestedQueryStringWriter writer;
    // Both calls are accepted and add no parameter, so serializing code can make them without
    // asking which writer it has.
    writer.beginEncodeType(&TestComment::s_RTTI);
    unsigned int count = 3;
    writer.serializeNumElementsInScopeSeries(count);
    EXPECT_TRUE(writer.getParameters().empty());
    EXPECT_TRUE(writer.supportsKeys());
}

} // namespace
