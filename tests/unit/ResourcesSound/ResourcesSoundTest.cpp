// Runs the sound resource generator and checks what it writes through its own
// --verify mode (libsndfile and libavformat readers) plus the bundle manifest.

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// A failed popen or an abnormal end leaves status at -1, so a check for 0 or for 1 fails then too.
// The output holds stdout and stderr mixed.
struct ToolRun
{
    int status = -1;
    std::string output;
};

// The shell takes everything between single quotes literally except the quote itself, so each one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'. Sound names
// with spaces need this to stay one argument.
std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

ToolRun tool(const std::vector<std::string>& args)
{
    std::string command = quoted(QUELM_RESGEN_SOUND);
    for (const std::string& a : args)
        command += " " + quoted(a);
    // Error texts are searched in the same string as the normal report, whichever stream the tool
    // writes them to.
    command += " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    // The pipe is drained before pclose waits, otherwise a tool with much to say could block on a
    // full pipe or be cut off.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so it has to be unpacked before a test can
    // compare it with 0 or 1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A file that cannot be opened reads as an empty string, so a caller comparing two files must also
// check that one has content.
std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One verify line: "caf|m4v <TAB> name <TAB> key=value ...".
struct Entry
{
    std::string type;
    std::map<std::string, std::string> values;
    // A missing key throws from at() and fails the test, while a value that is not a number reads
    // as 0.
    double number(const std::string& key) const { return std::atof(values.at(key).c_str()); }
};

// Keys the entries by file name. Lines of another shape, such as the FAIL reports, are skipped,
// and a name listed twice keeps its last line.
std::map<std::string, Entry> parseVerify(const std::string& output)
{
    std::map<std::string, Entry> entries;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cols(line);
        std::string field;
        while (std::getline(cols, field, '\t'))
            fields.push_back(field);
        if (fields.size() < 3 || (fields[0] != "caf" && fields[0] != "m4v"))
            continue;
        Entry e{fields[0], {}};
        for (size_t i = 2; i < fields.size(); ++i) {
            // Splits at the first equals sign: seconds=7.0 is stored as "7.0" under "seconds". A
            // column without one is ignored.
            size_t eq = fields[i].find('=');
            if (eq != std::string::npos)
                e.values[fields[i].substr(0, eq)] = fields[i].substr(eq + 1);
        }
        entries[fields[1]] = e;
    }
    return entries;
}

// Without the environment variable the path is relative to the working directory, and the file may
// then not exist.
fs::path manifestPath()
{
    const char* source = std::getenv("QUELM_SOURCE_DIR");
    return fs::path(source ? source : ".") / "resources" / "bundle-manifest.txt";
}

// Takes whole lines as names, so a trailing space or carriage return would drop the line. A
// missing manifest gives an empty set.
std::set<std::string> manifestAudioAndVideo()
{
    std::set<std::string> names;
    std::ifstream in(manifestPath());
    std::string line;
    while (std::getline(in, line))
        if (line.ends_with(".caf") || line.ends_with(".m4v"))
            names.insert(line);
    return names;
}

class ResourcesSoundTest : public quelm::test::TempHomeTest
{
};

// The build ran the generator over the whole bundle already (into the tree's Resources folder):
// its output there is checked rather than synthesised a second time.
TEST_F(ResourcesSoundTest, WritesEveryBundleSoundAndTheTrailerLoadableAndLevelled)
{
    fs::path out = QUELM_GENERATED_RESOURCES;

    // The bundle manifest, when present, is the independent list of names to match.
    bool haveManifest = fs::exists(manifestPath());
    std::vector<std::string> verifyArgs = {"--verify", out.string()};
    if (haveManifest)
        verifyArgs.insert(verifyArgs.end(), {"--manifest", manifestPath().string()});
    ToolRun verified = tool(verifyArgs);
    ASSERT_EQ(verified.status, 0) << verified.output;
    std::map<std::string, Entry> entries = parseVerify(verified.output);

    EXPECT_EQ(entries.size(), 51u); // 41 effects, 9 streams, the trailer
    std::set<std::string> written;
    for (const auto& [name, entry] : entries)
        written.insert(name);
    if (haveManifest) {
        // Equality of the sets catches both a sound the manifest lacks and a listed one that was
        // not written.
        EXPECT_EQ(written, manifestAudioAndVideo());
    }
    // These spellings are matched letter for letter, "Succes" included, and are checked even
    // without a manifest.
    for (const char* name : {"standard block pop_3.caf", "illustionists_blocks_settle.caf",
                             "KX Smithing Succes Final.caf", "KX On Town Map Loop.caf", "opening_trailer.m4v"})
        EXPECT_EQ(written.count(name), 1u) << name;

    uintmax_t total = 0;
    for (const auto& [name, entry] : entries) {
        SCOPED_TRACE(name);
        total += fs::file_size(out / name);
        if (entry.type == "m4v") {
            EXPECT_EQ(entry.values.at("video"), "h264");
            EXPECT_EQ(entry.values.at("audio"), "aac");
            EXPECT_EQ(entry.values.at("size"), "320x480");
            // 210 frames over 7.0 seconds is 30 a second. The limits allow 205 to 215 frames and
            // 6.5 to 7.5 seconds.
            EXPECT_NEAR(entry.number("frames"), 210, 5);
            EXPECT_NEAR(entry.number("seconds"), 7.0, 0.5);
            continue;
        }
        // Holds for music and effects alike; the trailer has already left the loop body.
        EXPECT_LT(entry.number("peak_db"), -1.0) << "no headroom";
        if (entry.values.at("kind") == "music") {
            EXPECT_EQ(entry.values.at("channels"), "2");
            EXPECT_EQ(entry.values.at("codec"), "alac16");
            EXPECT_GE(entry.number("seconds"), 15.0);
            EXPECT_LE(entry.number("seconds"), 45.0);
            // All streams at one level, never dropping out, and seamless at the loop point.
            EXPECT_NEAR(entry.number("rms_db"), -18.4, 1.0);
            // The floor lies 13.6 dB under the -18.4 target, so a passage may be soft but not fall
            // silent.
            EXPECT_GT(entry.number("quietest_db"), -32.0);
            EXPECT_LE(entry.number("seam"), 1.0);
            EXPECT_NEAR(entry.number("edge_db"), 0.0, 8.0);
        } else {
            EXPECT_EQ(entry.values.at("channels"), "1");
            EXPECT_EQ(entry.values.at("codec"), "pcm16le");
            EXPECT_GT(entry.number("seconds"), 0.1);
            EXPECT_LT(entry.number("seconds"), 3.0);
            // Effects share one loudness so none jumps out over the others.
            EXPECT_NEAR(entry.number("loud_db"), -14.5, 2.5);
        }
    }
    // The limit is 26,214,400 bytes, and the trailer counts towards it.
    EXPECT_LT(total, 25u * 1024u * 1024u) << "bundle share of sound should stay modest";
}

TEST_F(ResourcesSoundTest, SameBytesEveryRunWhateverTheWorkerCount)
{
    const std::vector<std::string> subset = {"standard block pop_3.caf", "into_the_arena.caf",
                                             "KX Alchemy Failure Final.caf", "opening_trailer.m4v"};
    fs::path a = home() / "a", b = home() / "b";
    // One worker against three on four files, so the second run can finish them in another order.
    std::vector<std::string> argsA = {"--jobs", "1"}, argsB = {"--jobs", "3"};
    for (const std::string& name : subset) {
        argsA.insert(argsA.end(), {"--only", name});
        argsB.insert(argsB.end(), {"--only", name});
    }
    argsA.push_back(a.string());
    argsB.push_back(b.string());
    ToolRun runA = tool(argsA), runB = tool(argsB);
    ASSERT_EQ(runA.status, 0) << runA.output;
    ASSERT_EQ(runB.status, 0) << runB.output;
    for (const std::string& name : subset) {
        SCOPED_TRACE(name);
        std::string first = bytesOf(a / name);
        EXPECT_FALSE(first.empty());
        // Compared inside EXPECT_TRUE so that a mismatch does not print both binary files.
        EXPECT_TRUE(first == bytesOf(b / name));
    }
    // Exactly the four requested files may be there, with no leftovers or extra sounds.
    EXPECT_EQ(std::distance(fs::directory_iterator(a), fs::directory_iterator()), 4);
}

TEST_F(ResourcesSoundTest, RefusesUnknownNamesAndAMissingTitleFont)
{
    ToolRun unknown = tool({"--only", "standard block pop_6.caf", (home() / "x").string()});
    // A tool that never started also gives a non-zero status, so the message is checked as well.
    EXPECT_NE(unknown.status, 0);
    EXPECT_NE(unknown.output.find("not a file this generator writes"), std::string::npos) << unknown.output;

    ToolRun noFont =
        tool({"--font", (home() / "none.ttf").string(), "--only", "opening_trailer.m4v", (home() / "y").string()});
    EXPECT_NE(noFont.status, 0);
    EXPECT_NE(noFont.output.find("cannot open title font"), std::string::npos) << noFont.output;
}

TEST_F(ResourcesSoundTest, VerifyReportsMissingAndDamagedFiles)
{
    fs::path out = home() / "partial";
    // Two sounds are made so that one can be damaged while the other stays intact for comparison.
    ToolRun generated = tool({"--only", "clocktock.caf", "--only", "clocktick.caf", out.string()});
    ASSERT_EQ(generated.status, 0) << generated.output;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // tool reads them.
    std::ofstream(out / "clocktick.caf", std::ios::binary | std::ios::trunc) << "not a caf file at all";
    std::ofstream(out / "opening_trailer.m4v", std::ios::binary) << std::string(4096, '\x17');

    ToolRun verified = tool({"--verify", out.string()});
    // Exactly 1 tells reported faults apart from a crash, which would give another status.
    EXPECT_EQ(verified.status, 1);
    EXPECT_NE(verified.output.find("FAIL clocktick.caf: libsndfile cannot open"), std::string::npos) << verified.output;
    EXPECT_NE(verified.output.find("FAIL opening_trailer.m4v: "), std::string::npos);
    EXPECT_NE(verified.output.find("FAIL KX Mining Game Loop.caf: missing"), std::string::npos);
    EXPECT_EQ(verified.output.find("FAIL clocktock.caf"), std::string::npos) << "an intact file is not a fault";
    // The intact sound still gets its normal line although the run as a whole fails.
    EXPECT_NE(parseVerify(verified.output).count("clocktock.caf"), 0u);
}

} // namespace
