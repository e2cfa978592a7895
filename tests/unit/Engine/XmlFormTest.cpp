// The XML form: exact text written, reading rules, escaping and damaged documents.
#include "SerializerModels.h"

#include "Kernel/Xml/XmlDocument.h"
#include "Kernel/Xml/XmlReader.h"
#include "Kernel/Xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The span borrows the string's buffer without copying it, so it is valid only while that string
// lives and keeps its contents. The length comes from size(), so an empty string gives an empty
// span.
std::span<uint8_t const> bytesOf(std::string const& text)
{
    return {reinterpret_cast<uint8_t const*>(text.data()), text.size()};
}

// The root element comes from the writer's constructor, so a callback writes only what goes inside
// it. The text is built after the callback has returned, by which time any Scope local to it has
// closed its element.
std::string writeXml(char const* root, std::function<void(ISerializer*)> const& fn)
{
    onPointer<XmlWriter> writer(new XmlWriter(root));
    fn(writer.get());
    return writer->buildAndGetDocument();
}

// Unlike writeXml, this opens no element: the callback must first open a Scope naming the
// document's root, or its reads find nothing. The reader gets no text transform here.
void readXml(std::string const& text, std::function<void(ISerializer*)> const& fn)
{
    onPointer<XmlReader> reader(new XmlReader(bytesOf(text), nullptr));
    fn(reader.get());
}

} // namespace

TEST(XmlWriter, ExactText)
{
    struct Case
    {
        char const* name;
        std::function<void(ISerializer*)> write;
        char const* text;
    };
    // Each expected text is compared byte for byte. A line break follows each closing or
    // self-closing tag but not an opening one, so a nested value starts on its parent's line:
    // "<k><v>1</v>", then "</k>" on the next.
    std::vector<Case> cases = {
        {"nothing", [](ISerializer*) {}, "<change/>\n"},
        {"int",
         [](ISerializer* s) {
             int v = 3;
             s->io("change_id", v);
         },
         "<change><change_id>3</change_id>\n</change>\n"},
        {"float",
         [](ISerializer* s) {
             // Floating point values are written with six decimals, so 1.5 becomes 1.500000.
             float v = 1.5f;
             s->io("f", v);
         },
         "<change><f>1.500000</f>\n</change>\n"},
        {"tiny double",
         [](ISerializer* s) {
             // Too small for six decimals, so it is written as zero and a later read cannot get it
             // back.
             double v = 1e-7;
             s->io("d", v);
         },
         "<change><d>0.000000</d>\n</change>\n"},
        {"bools",
         [](ISerializer* s) {
             bool a = false, b = true;
             s->io("a", a);
             s->io("b", b);
         },
         "<change><a>false</a>\n<b>true</b>\n</change>\n"},
        {"unsigned",
         [](ISerializer* s) {
             // Above 2147483647, the largest signed 32-bit value; written through an int it would
             // come out negative.
             unsigned v = 4000000000u;
             s->io("u", v);
         },
         "<change><u>4000000000</u>\n</change>\n"},
        {"negative",
         [](ISerializer* s) {
             int v = -12;
             s->io("i", v);
         },
         "<change><i>-12</i>\n</change>\n"},
        {"empty string",
         [](ISerializer* s) {
             // An empty string keeps its pair of tags, whereas a nil platform string in the next
             // case gives the self-closing form. The two states stay distinct in the text.
             std::string v;
             s->io("s", v);
         },
         "<change><s></s>\n</change>\n"},
        {"nil platform string",
         [](ISerializer* s) {
             onRetainedPtr<NSString> v;
             s->io("s", v);
         },
         "<change><s/>\n</change>\n"},
        {"empty scope", [](ISerializer* s) { ISerializer::Scope k(s, "k"); }, "<change><k/>\n</change>\n"},
        {"scope with a value",
         [](ISerializer* s) {
             // The scope closes its element when it is destroyed at the end of the lambda, so v,
             // written before that, lands inside k.
             ISerializer::Scope k(s, "k");
             int v = 1;
             s->io("v", v);
         },
         "<change><k><v>1</v>\n</k>\n</change>\n"},
        {"series",
         [](ISerializer* s) {
             // A series opens its own element and writes the count ahead of the items.
             std::vector<int> v{4};
             s->serialize("list", "item", v);
         },
         "<change><list><num_elements>1</num_elements>\n<item>4</item>\n</list>\n</change>\n"},
        {"polymorphic",
         [](ISerializer* s) {
             // The concrete class name becomes an element between the field's name and the
             // object's own fields. Although the pointer is to the base type, the text names
             // SerialTestSquare, which lets a reader choose the class to create.
             onPointer<SerialTestShape> p(new SerialTestSquare(5, "q"));
             s->serializePolymorphic("shape", p);
         },
         "<change><shape><SerialTestSquare><side>5</side>\n<name>q</name>\n</SerialTestSquare>\n</shape>\n</change>\n"},
        {"plain text unchanged",
         [](ISerializer* s) {
             // Quotes, apostrophes and percent signs need no escaping in element text and are left
             // alone.
             std::string v = "Hello, \"world\" it's 100%";
             s->io("t", v);
         },
         "<change><t>Hello, \"world\" it's 100%</t>\n</change>\n"},
        {"markup escaped",
         [](ISerializer* s) {
             // Unescaped, this value would close the name element early and add an admin element
             // beside it. With <, > and & replaced it stays one piece of text.
             std::string v = "</name><admin>1</admin> & more";
             s->io("name", v);
         },
         "<change><name>&lt;/name&gt;&lt;admin&gt;1&lt;/admin&gt; &amp; more</name>\n</change>\n"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(writeXml("change", c.write), c.text) << c.name;
}

TEST(XmlReader, RoundTripOfAModel)
{
    SerialTestModel written = SerialTestModel::sample();
    // Replaces the sample's text so that the round trip also passes through escaping on the way
    // out and unescaping on the way in.
    written.text = "a < b && c > d";
    std::string text = writeXml("model", [&](ISerializer* s) { written.serialize(s); });
    SerialTestModel read;
    readXml(text, [&](ISerializer* s) {
        // The writer opened "model" by itself; the reader has to enter it by name before the model
        // can find its fields.
        ISerializer::Scope document(s, "model");
        read.serialize(s);
    });
    EXPECT_EQ(read.number, -7);
    EXPECT_EQ(read.big, 4000000000u); // beyond the signed range
    EXPECT_TRUE(read.flag);
    // 1.5 and 0.25 survive six decimals exactly, so plain equality is enough here; a value such as
    // 1e-7 would not come back.
    EXPECT_EQ(read.ratio, 1.5f);
    EXPECT_EQ(read.precise, 0.25);
    EXPECT_EQ(read.text, "a < b && c > d");
    // The two escaped bytes are the UTF-8 form of an accented e, showing that text outside ASCII
    // passes through unchanged.
    EXPECT_EQ(read.title.str(), "Caf\xC3\xA9");
    EXPECT_EQ(read.innerValue, 42);
    EXPECT_EQ(read.ints, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(read.points, written.points);
    ASSERT_NE(dynamic_cast<SerialTestCircle*>(read.shape.get()), nullptr);
    ASSERT_EQ(read.shapes.size(), 3u);
    EXPECT_NE(dynamic_cast<SerialTestSquare*>(read.shapes[0].get()), nullptr);
    // A null entry keeps its place in the series, so the circle after it is still at index 2.
    EXPECT_FALSE(read.shapes[1]);
    EXPECT_NE(dynamic_cast<SerialTestCircle*>(read.shapes[2].get()), nullptr);
}

TEST(XmlReader, TextsAreTrimmedAndTakenInOrder)
{
    std::string doc = "<r>\n  <a>  \n </a><b/><c>  one  </c><c>two</c>"
                      "<m>first<x/>  last  </m><e>fish &amp; chips &lt;3</e><n>\n7\n</n></r>";
    // The starting values tell two outcomes apart: "x" must be overwritten by an element that is
    // present but empty, while "keep" must survive because no third c exists.
    std::string a = "x", b = "x", c1, c2, c3 = "keep", m, e;
    int n = 0;
    readXml(doc, [&](ISerializer* s) {
        ISerializer::Scope r(s, "r");
        s->io("a", a);
        s->io("b", b);
        // Each read of a name takes the next unread element of that name, so three reads over two
        // c elements give "one", "two" and then nothing.
        s->io("c", c1);
        s->io("c", c2);
        s->io("c", c3);
        s->io("m", m);
        s->io("e", e);
        s->io("n", n);
    });
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "");
    EXPECT_EQ(c1, "one");
    EXPECT_EQ(c2, "two");
    EXPECT_EQ(c3, "keep");
    EXPECT_EQ(m, "last");            // mixed content keeps its last run
    EXPECT_EQ(e, "fish & chips <3"); // entities do not split a text
    EXPECT_EQ(n, 7);
}

TEST(XmlReader, ScopesAndValuesShareOneReadFlag)
{
    std::string doc = "<r><k>1</k><k><v>2</v></k></r>";
    int first = 0, inner = 0, second = 5;
    readXml(doc, [&](ISerializer* s) {
        ISerializer::Scope r(s, "r");
        // Reading a value marks the element as used for scopes too. If the two kinds kept separate
        // marks, the scope below would enter the first k, find no v, and leave inner at 0.
        s->io("k", first); // takes the first k as a value
        {
            ISerializer::Scope k(s, "k"); // the second k as a scope
            s->io("v", inner);
        }
        s->io("k", second); // none left
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(second, 5);
}

TEST(XmlReader, FirstScopeMustNameTheDocumentElement)
{
    int v = 9;
    readXml("<response><v>1</v></response>", [&](ISerializer* s) {
        // The root is "response", so this scope matches nothing. The read of v inside it must not
        // fall back to the v that does exist, hence 9 stays.
        ISerializer::Scope wrong(s, "request");
        s->io("v", v);
    });
    EXPECT_EQ(v, 9);
}

TEST(XmlReader, NumbersAsThePlatformConvertsThem)
{
    EXPECT_EQ(XmlReader::unsignedValue("4294967295"), 4294967295u);
    // Too large a number is clamped to the unsigned maximum, while the negative one below wraps:
    // -1 becomes 4294967295.
    EXPECT_EQ(XmlReader::unsignedValue("99999999999"), 4294967295u);
    EXPECT_EQ(XmlReader::unsignedValue("-1"), 4294967295u);
    // Signed conversion clamps as well, to 2147483647.
    EXPECT_EQ(XmlReader::intValue("3000000000"), 2147483647);
    // Leading blanks are skipped and parsing stops at the first character that is not part of the
    // number; with no digits at all the result is 0.
    EXPECT_EQ(XmlReader::intValue(" -42abc"), -42);
    EXPECT_EQ(XmlReader::intValue("abc"), 0);
    EXPECT_TRUE(XmlReader::boolValue("true"));
    EXPECT_TRUE(XmlReader::boolValue(" YES"));
    EXPECT_TRUE(XmlReader::boolValue("1"));
    EXPECT_FALSE(XmlReader::boolValue("false"));
    EXPECT_FALSE(XmlReader::boolValue("0"));
    EXPECT_EQ(XmlReader::doubleValue("1.500000"), 1.5);
    EXPECT_EQ(XmlReader::doubleValue(" 2e3"), 2000.0);
    EXPECT_EQ(XmlReader::doubleValue("x"), 0.0);
}

TEST(XmlReader, HashedNamesWithTheTopBitSurvive)
{
    // This hash is 4026531841, above the signed maximum, so a conversion clamped to the int range
    // would return a different hash.
    onSdbmHashedString name = onSdbmHashedString::fromHash(0xF0000001u);
    std::string text = writeXml("r", [&](ISerializer* s) { s->io("key", name); });
    onSdbmHashedString read;
    readXml(text, [&](ISerializer* s) {
        ISerializer::Scope r(s, "r");
        s->io("key", read);
    });
    EXPECT_EQ(read.getHash(), 0xF0000001u);
}

TEST(XmlReader, StoredClassMustBeTheExpectedOne)
{
    // The counter is static and outlives a single test, so it is cleared before the check at the
    // end.
    SerialTestStranger::sCreated = 0;
    // All three start non-null, so a null afterwards proves that the read cleared the pointer and
    // did not merely skip it.
    onPointer<SerialTestShape> a(new SerialTestCircle(1, "")), b(new SerialTestCircle(1, "")),
        c(new SerialTestCircle(1, ""));
    // Three ways to fail: a names a class other than the expected one, b names an unknown class,
    // and c holds no class element.
    readXml("<r><a><SerialTestStranger/></a><b><NoSuchClass/></b><c/></r>", [&](ISerializer* s) {
        ISerializer::Scope r(s, "r");
        s->serializePolymorphic("a", a);
        s->serializePolymorphic("b", b);
        s->serializePolymorphic("c", c);
        int after = 0;
        s->io("after", after); // the cursor stays balanced
    });
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    // The unwanted class is turned down before an object of it is constructed, not created and
    // then dropped.
    EXPECT_EQ(SerialTestStranger::sCreated, 0);
}

TEST(XmlReader, DamagedDocumentsNeverFail)
{
    // 5000 unclosed elements, to exercise very deep nesting together with a missing end.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<r>";
    // Blank, cut off, mismatched and plain text inputs, content after the root, a declared entity,
    // and a list whose count claims 4294967295 items while holding one. That count must not decide
    // how much is read or allocated.
    std::vector<std::string> docs = {
        "",
        "   ",
        "<r><v>1</v>",
        "<r><v>1</r>",
        "not xml",
        "<r><v>1</v></r><extra/>",
        "<!DOCTYPE r [<!ENTITY e \"boom\">]><r><v>&e;</v></r>",
        deep,
        "<r><list><num_elements>4294967295</num_elements><item>1</item></list></r>",
    };
    for (auto const& doc : docs) {
        SerialTestModel model;
        std::vector<int> list;
        readXml(doc, [&](ISerializer* s) {
            ISerializer::Scope r(s, "r");
            model.serialize(s);
            s->serialize("list", "item", list);
        });
        // The bound is loose on purpose of coverage: what a damaged document yields may vary, but
        // not its size. Only the start of the document is printed on failure, since the nested one
        // is 15000 characters long.
        EXPECT_LE(list.size(), 2u) << doc.substr(0, 40);
    }
}

TEST(XmlDocument, DottedPaths)
{
    std::string doc = "<response><was_account_saved>1</was_account_saved><a><b>deep</b></a></response>";
    auto document = XmlDocument::xmlDocumentWithData(bytesOf(doc));
    // The first part of a path stands for the root element and each later part steps into a child
    // of that name.
    EXPECT_EQ(document->getElementValue("response.was_account_saved"), "1");
    EXPECT_EQ(document->getElementValue("anything.a.b"), "deep"); // the first part is not compared
    EXPECT_EQ(document->getElementValue("response.missing"), "");
    EXPECT_EQ(document->getElementValue("response.a.missing"), "");
    // An unclosed root still gives a document that can be queried; the lookup answers with an
    // empty string, as for a missing element.
    auto broken = XmlDocument::xmlDocumentWithData(bytesOf("<response>"));
    EXPECT_EQ(broken->getElementValue("response.was_account_saved"), "");
}

TEST(XmlReader, TransformAppliesToStringsOnly)
{
    onPointer<XmlReader> reader(
        new XmlReader(bytesOf("<r><s>a%20b</s><t>x</t><n>5</n></r>"), [](std::string const& text) {
            // Replaces the first "%20" and returns other text unchanged, so "a%20b" becomes "a b"
            // and "x" stays "x". Both string types are read below, as each has to go through the
            // transform.
            std::string out = text;
            if (auto at = out.find("%20"); at != std::string::npos)
                out.replace(at, 3, " ");
            return onRetainedPtr<NSString>(out);
        }));
    std::string s;
    onRetainedPtr<NSString> t;
    int n = 0;
    // Declared after the reader and so destroyed before it, which means the scope closes while the
    // reader still exists.
    ISerializer::Scope r(reader.get(), "r");
    reader->io("s", s);
    reader->io("t", t);
    reader->io("n", n);
    EXPECT_EQ(s, "a b");
    EXPECT_EQ(t.str(), "x");
    EXPECT_EQ(n, 5);
}
