/*
 * Feeds documents from memory to the parser and checks the events its delegate receives. The
 * recorder flattens those events into one string, which makes order and nesting easy to compare. A
 * rejected document shows up as false from parse(), an error call to the delegate and a message
 * kept by the parser. The later tests cover entity declarations, both those that name a file and
 * those that only grow in memory.
 */
#include "Host/Foundation/XMLParser.h"

#include "Host/Foundation/FileManager.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records events as one line each.
struct Recorder : ns::XMLParserDelegate
{
    // Tags in order of arrival, with one '#' for each piece of text; the characters themselves go
    // to text.
    std::string events;
    std::string text;
    std::string error;
    int errors = 0;
    // Null means no abort. It is set after the parser is built, since the parser takes the
    // recorder's address first.
    ns::XMLParser* abortAt = nullptr;
    std::string abortOn;

    void didStartElement(const std::string& name, const std::map<std::string, std::string>& attributes) override
    {
        events += "<" + name;
        // The map iterates in key order, so attributes come out sorted and not as written: v="1"
        // a="..." is recorded with a first.
        for (const auto& [key, value] : attributes)
            events += " " + key + "=" + value;
        events += ">";
        // The tag is recorded before the abort, so the aborting element still appears in events.
        if (abortAt && name == abortOn)
            abortAt->abortParsing();
    }
    void didEndElement(const std::string& name) override { events += "</" + name + ">"; }
    void foundCharacters(const std::string& characters) override
    {
        text += characters;
        events += "#";
    }
    void parseErrorOccurred(const std::string& message) override
    {
        error = message;
        // Counted as well as stored, since a second report would otherwise just overwrite the
        // first.
        ++errors;
    }
};

TEST(XMLParser, ReportsElementsAttributesAndText)
{
    Recorder recorder;
    ns::XMLParser parser(&recorder);
    EXPECT_TRUE(parser.parse(std::string_view(
        R"(<?xml version="1.0" encoding="UTF-8"?><r v="1" a="x &amp; y"><p:item>caf&#233; &lt;ok&gt;</p:item><e/></r>)")));
    // Text may arrive in pieces: runs of '#' count as one.
    std::string structure;
    for (char c : recorder.events)
        if (c != '#' || structure.empty() || structure.back() != '#')
            structure += c;
    // The prefix stays part of the name, and the empty element e yields both a start and an end.
    EXPECT_EQ(structure, "<r a=x & y v=1><p:item>#</p:item><e></e></r>");
    // &#233; is U+00E9, which is the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(recorder.text, "caf\xC3\xA9 <ok>");
    EXPECT_EQ(recorder.errors, 0);
    EXPECT_EQ(parser.errorMessage(), "");
}

TEST(XMLParser, RejectsBadInputWithOneError)
{
    // In order: no content, crossed tags, an unclosed root, no element, a repeated attribute, an
    // undeclared entity and a second root.
    const char* cases[] = {
        "", "<a><b></a>", "<a>", "text only", "<a x='1' x='2'/>", "<a>&undefined;</a>", "<a/><b/>",
    };
    for (const char* input : cases) {
        Recorder recorder;
        ns::XMLParser parser(&recorder);
        EXPECT_FALSE(parser.parse(std::string_view(input))) << input;
        EXPECT_EQ(recorder.errors, 1) << input;
        EXPECT_EQ(recorder.error, parser.errorMessage());
        EXPECT_NE(parser.errorMessage().find("line "), std::string::npos) << parser.errorMessage();
    }
}

TEST(XMLParser, AbortStopsEventsAndFails)
{
    Recorder recorder;
    ns::XMLParser parser(&recorder);
    recorder.abortAt = &parser;
    recorder.abortOn = "b";
    EXPECT_FALSE(parser.parse(std::string_view("<a><b/><c/></a>")));
    // Not even the end of b is reported, though <b/> opens and closes in one tag.
    EXPECT_EQ(recorder.events, "<a><b>");
    EXPECT_EQ(recorder.errors, 1);
    EXPECT_NE(recorder.error.find("aborted"), std::string::npos) << recorder.error;
}

using XMLParserEntities = quelm::test::TempHomeTest;

TEST_F(XMLParserEntities, ExternalEntitiesAreNeverLoaded)
{
    std::string secretPath = (home() / "secret.txt").string();
    // The file has to exist, or its text would be absent from the result for the wrong reason.
    ASSERT_TRUE(ns::FileManager::defaultManager().writeFile(secretPath, std::string_view("TOPSECRET")));
    // Three routes to the file: an entity used in the content, a parameter entity used inside the
    // DOCTYPE, and an external DTD.
    const std::string inputs[] = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secretPath + "\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + secretPath + "\"> %p;]><r/>",
        "<!DOCTYPE r SYSTEM \"file://" + secretPath + "\"><r>&x;</r>",
    };
    for (const std::string& input : inputs) {
        Recorder recorder;
        ns::XMLParser parser(&recorder);
        EXPECT_FALSE(parser.parse(std::string_view(input))) << input;
        EXPECT_EQ(recorder.text.find("TOPSECRET"), std::string::npos);
        EXPECT_EQ(recorder.errors, 1);
    }
    // A plain DOCTYPE without declarations is fine.
    Recorder recorder;
    EXPECT_TRUE(ns::XMLParser(&recorder).parse(std::string_view("<!DOCTYPE r><r>t</r>")));
}

TEST(XMLParser, EntityExpansionBombIsRejected)
{
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    // Each level names the one below ten times, so lol1 is 10 copies of "lol" and lol9 would be
    // 10^9, about 3 GB of text.
    for (int i = 1; i <= 9; ++i) {
        std::string previous = i == 1 ? "lol" : "lol" + std::to_string(i - 1);
        bomb += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            bomb += "&" + previous + ";";
        bomb += "\">";
    }
    bomb += "]><lolz>&lol9;</lolz>";
    Recorder recorder;
    ns::XMLParser parser(&recorder);
    EXPECT_FALSE(parser.parse(std::string_view(bomb)));
    EXPECT_EQ(recorder.text, "");
    // The message shows that the declarations themselves are refused, not that some size limit was
    // hit during expansion.
    EXPECT_NE(parser.errorMessage().find("entity declarations are not allowed"), std::string::npos)
        << parser.errorMessage();
}

} // namespace
