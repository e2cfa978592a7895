// What is kept of the account's uploads: only those that may have made a revision the service
// holds, however many fail after them, within a bound that keeps the oldest.

#include "Game/Accounts/UploadFates.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string name(int n) { return "upload-" + std::to_string(n); }

TEST(UploadFatesTest, OnlyUploadsThatMayHaveMadeARevisionAreKept)
{
    struct Case
    {
        UploadFate fate;
        bool kept;
    };
    Case const cases[] = {
        {UploadFate::Leaving, true},
        {UploadFate::Unknown, true},
        {UploadFate::Refused, false},
        {UploadFate::Taken, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fate));
        UploadFates uploads;
        uploads.leave(name(1));
        EXPECT_EQ(uploads.leavingCount(), 1);
        uploads.settle(name(1), c.fate);
        EXPECT_EQ(uploads.mayHaveMade(name(1)), c.kept);
        EXPECT_EQ(uploads.leavingCount(), c.fate == UploadFate::Leaving ? 1 : 0);
    }
}

// The upload the service took while its reply was lost stays known, whatever number of uploads
// are refused or never connect after it.
TEST(UploadFatesTest, NoNumberOfDefiniteFailuresPushesOutAnUploadOfUnknownFate)
{
    UploadFates uploads;
    uploads.leave(name(0));
    uploads.settle(name(0), UploadFate::Unknown);
    for (int n = 1; n <= 1000; ++n) {
        uploads.leave(name(n));
        uploads.settle(name(n), UploadFate::Refused);
    }
    EXPECT_TRUE(uploads.mayHaveMade(name(0)));
    EXPECT_EQ(uploads.keptCount(), 1u);
}

// A taken upload is newer than the unknown ones sent before it (the service refuses those now);
// one still leaving is counted until its answer comes.
TEST(UploadFatesTest, ATakenUploadForgetsTheUnknownOnesBeforeItAndKeepsThoseInFlight)
{
    UploadFates uploads;
    for (int n = 1; n <= 4; ++n)
        uploads.leave(name(n));
    uploads.settle(name(1), UploadFate::Unknown);
    uploads.settle(name(4), UploadFate::Unknown);
    uploads.settle(name(3), UploadFate::Taken);
    EXPECT_FALSE(uploads.mayHaveMade(name(1)));
    EXPECT_TRUE(uploads.mayHaveMade(name(2))) << "still in flight";
    EXPECT_FALSE(uploads.mayHaveMade(name(3)));
    EXPECT_TRUE(uploads.mayHaveMade(name(4))) << "sent after the one taken";
    EXPECT_EQ(uploads.leavingCount(), 1);
}

// A refusal named upload 2 as the maker of the revision held: it and the unknown ones before it
// go; one in flight stays counted.
TEST(UploadFatesTest, TheUploadARefusalNamesGoesWithTheUnknownOnesBeforeIt)
{
    UploadFates uploads;
    for (int n = 1; n <= 4; ++n)
        uploads.leave(name(n));
    for (int n : {1, 2, 4})
        uploads.settle(name(n), UploadFate::Unknown);
    uploads.heldBy(name(2));
    EXPECT_FALSE(uploads.mayHaveMade(name(1)));
    EXPECT_FALSE(uploads.mayHaveMade(name(2)));
    EXPECT_TRUE(uploads.mayHaveMade(name(3)));
    EXPECT_TRUE(uploads.mayHaveMade(name(4)));
    uploads.heldBy("someone-else");
    EXPECT_EQ(uploads.keptCount(), 2u);
}

// Past the bound the latest sent goes: among uploads on one revision the service takes the first
// it reads.
TEST(UploadFatesTest, PastTheBoundTheOldestUnknownOnesAreKept)
{
    UploadFates uploads;
    int const sent = static_cast<int>(UploadFates::kUnknownKept) + 10;
    for (int n = 0; n < sent; ++n)
        uploads.leave(name(n));
    for (int n = sent - 1; n >= 0; --n)
        uploads.settle(name(n), UploadFate::Unknown);
    EXPECT_EQ(uploads.unknownCount(), UploadFates::kUnknownKept);
    EXPECT_TRUE(uploads.mayHaveMade(name(0)));
    EXPECT_TRUE(uploads.mayHaveMade(name(static_cast<int>(UploadFates::kUnknownKept) - 1)));
    EXPECT_FALSE(uploads.mayHaveMade(name(static_cast<int>(UploadFates::kUnknownKept))));
}

// The account file holds the names separated by blanks, oldest first (as files written before the
// fates were told apart hold them); all read back as unknown, the program that wrote them having
// ended with them unanswered.
TEST(UploadFatesTest, TheAccountFileKeepsTheNamesAndReadsThemBackAsUnknown)
{
    UploadFates uploads;
    uploads.leave(name(1));
    uploads.leave(name(2));
    uploads.settle(name(2), UploadFate::Unknown);
    uploads.leave(name(3));
    uploads.settle(name(3), UploadFate::Refused);
    EXPECT_EQ(uploads.savedNames(), "upload-1 upload-2");

    UploadFates read;
    read.restore(uploads.savedNames());
    EXPECT_EQ(read.unknownCount(), 2u);
    EXPECT_EQ(read.leavingCount(), 0);
    EXPECT_EQ(read.savedNames(), "upload-1 upload-2");

    std::string many;
    for (int n = 0; n < 100; ++n)
        many += name(n) + "  ";
    read.restore(many);
    EXPECT_EQ(read.unknownCount(), UploadFates::kUnknownKept);
    EXPECT_TRUE(read.mayHaveMade(name(0)));
    read.restore("");
    EXPECT_EQ(read.keptCount(), 0u);
}

} // namespace
