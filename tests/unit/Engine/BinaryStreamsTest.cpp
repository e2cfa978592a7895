// Byte sinks and sources.
#include "Common/onPointer.h"
#include "Kernel/IO/BinaryFileSink.h"
#include "Kernel/IO/BinaryFileSource.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"

#include <cerrno>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

// Swaps the function pointer the sink grows its buffer with, so a test can make growth fail
// without using up the memory of the machine.
class BinaryMemorySinkTestAccess
{
public:
    static void setReallocate(BinaryMemorySink& sink, void* (*fn)(void*, size_t)) { sink.mReallocate = fn; }
};

namespace {

// Stands in for realloc when memory has run out: it returns null and leaves the old block alone,
// so the bytes already held remain valid.
void* failingRealloc(void*, size_t) { return nullptr; }

std::filesystem::path tempFile(char const* name)
{
    // The process id in the directory name keeps test processes running at the same time from
    // meeting each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("quelm-serial-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

} // namespace

TEST(BinaryMemorySink, GrowsByDoubling)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    EXPECT_EQ(sink->getDataSize(), 0u);
    EXPECT_NE(sink->getDataBuffer(), nullptr);
    EXPECT_EQ(sink->getCapacity(), 1024u);

    std::vector<char> block(1024, 'a');
    sink->write(block.data(), 1024);
    // Filling the buffer to its last byte does not grow it; the 1025th byte does, and doubles it
    // to 2048.
    EXPECT_EQ(sink->getCapacity(), 1024u);
    sink->write("b", 1);
    EXPECT_EQ(sink->getCapacity(), 2048u);
    // A null pointer is accepted with a length of zero and leaves the size at 1025.
    sink->write(nullptr, 0);
    EXPECT_EQ(sink->getDataSize(), 1025u);

    onPointer<BinaryMemorySink> big(new BinaryMemorySink());
    std::vector<char> bytes(3000);
    // Varying bytes, so that a block copied to the wrong offset while growing would show in the
    // memcmp.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    big->write(bytes.data(), 3000);
    // One write may need several doublings: 3000 bytes pass 1024 and 2048 and end at 4096.
    EXPECT_EQ(big->getCapacity(), 4096u);
    ASSERT_EQ(big->getDataSize(), 3000u);
    EXPECT_EQ(std::memcmp(big->getDataBuffer(), bytes.data(), 3000), 0);
}

TEST(BinaryMemorySink, FailedGrowthKeepsWhatWasWritten)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    sink->write("keep", 4);
    BinaryMemorySinkTestAccess::setReallocate(*sink, &failingRealloc);
    std::vector<char> large(4096, 'x');
    // 4 + 4096 bytes exceed the first 1024, so this write must grow and meets the failing
    // function. None of it is kept, not even the 1020 bytes that would still have fitted.
    sink->write(large.data(), 4096);
    EXPECT_TRUE(sink->hasFailed());
    ASSERT_EQ(sink->getDataSize(), 4u);
    EXPECT_EQ(std::memcmp(sink->getDataBuffer(), "keep", 4), 0);
    // A failed sink takes nothing more, so its bytes stay a clean prefix.
    sink->write("z", 1);
    EXPECT_EQ(sink->getDataSize(), 4u);
}

TEST(BinaryMemorySource, ReadsWhatIsLeft)
{
    char const data[6] = {1, 2, 3, 4, 5, 6};
    onPointer<BinaryMemorySource> source(new BinaryMemorySource(data, 6));
    char buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(source->read(buffer, 4), 4u);
    EXPECT_FALSE(source->isEmpty());
    // Only 5 and 6 are left, so a short count comes back and the buffer reads 5, 6, 3, 4: its tail
    // is still from the first read.
    EXPECT_EQ(source->read(buffer, 4), 2u);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[1], 6);
    EXPECT_EQ(buffer[2], 3); // untouched
    EXPECT_EQ(buffer[3], 4);
    EXPECT_TRUE(source->isEmpty());
    EXPECT_EQ(source->read(buffer, 4), 0u);

    onPointer<BinaryMemorySource> empty(new BinaryMemorySource(data, 0));
    EXPECT_TRUE(empty->isEmpty());
}

TEST(BinaryFileStreams, SourceEndsOnlyAfterAReadFindsNothing)
{
    auto path = tempFile("five.bin");
    {
        onPointer<BinaryFileSink> sink(new BinaryFileSink(path.c_str()));
        sink->write("abcde", 5);
        // Closed before the source opens the same path, so that all five bytes are in the file.
        EXPECT_TRUE(sink->close());
    }
    onPointer<BinaryFileSource> source(new BinaryFileSource(path.c_str()));
    char c;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(source->read(&c, 1), 1u);
        // Still not empty after the fifth byte: a file source learns of the end from a read that
        // returns 0, while a memory source knows it as soon as its last byte is taken.
        EXPECT_FALSE(source->isEmpty()) << "after read " << i + 1;
    }
    EXPECT_EQ(c, 'e');
    EXPECT_EQ(source->read(&c, 1), 0u);
    EXPECT_TRUE(source->isEmpty());
    std::filesystem::remove(path);
}

TEST(BinaryFileStreams, MissingOrUnwritableFilesAreReported)
{
    // A missing file reads like one that has ended, and the caller's byte is not touched.
    onPointer<BinaryFileSource> missing(new BinaryFileSource("/nonexistent/quelm/file"));
    char c = 'q';
    EXPECT_EQ(missing->read(&c, 1), 0u);
    EXPECT_TRUE(missing->isEmpty());
    EXPECT_EQ(c, 'q');

    onPointer<BinaryFileSink> sink(new BinaryFileSink("/nonexistent/quelm/file"));
    sink->write("x", 1);
    EXPECT_TRUE(sink->hasFailed());
    EXPECT_FALSE(sink->close());
}

// The sink creates its file: whatever already stands at the path (a file, a link planted there)
// makes it fail, untouched, rather than be emptied or written through.
TEST(BinaryFileStreams, SinkNeverWritesOverAnExistingFileOrThroughALink)
{
    auto path = tempFile("old.bin");
    auto link = tempFile("link.bin");
    std::ofstream(path) << "old contents";
    // create_symlink throws if the name is taken, so a leftover link has to go first.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(path, link);
    for (auto const& target : {path, link}) {
        onPointer<BinaryFileSink> sink(new BinaryFileSink(target.c_str()));
        sink->write("new", 3);
        EXPECT_TRUE(sink->hasFailed()) << target;
        EXPECT_EQ(sink->errorCode(), EEXIST) << target;
        EXPECT_FALSE(sink->close());
    }
    // "old contents" is 12 bytes; a write through either name would have changed this size, since
    // the link leads to the same file.
    EXPECT_EQ(std::filesystem::file_size(path), 12u);
    std::filesystem::remove(link);
    std::filesystem::remove(path);
}
