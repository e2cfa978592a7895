// The random draw and the frequency operations of a block set, against the worked sums.
#include "BlocksTestSupport.h"

#include <cstdlib>

namespace {

struct Boundary
{
    // The drawn number, from 0 to 99999.
    int r;
    // An index into getBlockSet(), not a block type id.
    int member;
};

class BlockSetTest : public CatalogueTest
{
protected:
    // Ids and frequencies are matched by position, and their order decides which range of numbers
    // each member gets.
    onPointer<BlockSetWithFrequencies> makeSet(std::vector<unsigned int> const& ids, std::vector<float> frequencies)
    {
        std::vector<onPointer<BlockData const>> members;
        for (unsigned int id : ids)
            members.push_back(type(id));
        return new BlockSetWithFrequencies(members, std::move(frequencies));
    }

    // Callers pass the first and last number of a member's range, where an off-by-one error would
    // show.
    void expectDraws(BlockSetWithFrequencies const& set, std::vector<Boundary> const& boundaries)
    {
        for (Boundary const& b : boundaries)
            EXPECT_EQ(set.getBlockTypeForRandomNumber(b.r).get(), set.getBlockSet()[b.member].get()) << "r = " << b.r;
    }
};

} // namespace

TEST_F(BlockSetTest, FiveEqualMembersAndTheEmptyType)
{
    auto set = makeSet({0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 0});
    set->normalizeAllFrequencies();
    EXPECT_EQ(set->getFrequencies(), (std::vector<float>{0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.0f}));
    // Running sums 20000, 40000, 60000, 80000, 100000, 100000: member 0 has one value more.
    expectDraws(*set, {{0, 0},
                       {20000, 0},
                       {20001, 1},
                       {40000, 1},
                       {40001, 2},
                       {60000, 2},
                       {60001, 3},
                       {80000, 3},
                       {80001, 4},
                       {99999, 4}});
    // Goes through every possible draw, because a type of frequency 0 must not come up even once
    // outside the sampled boundaries.
    for (int r = 0; r < 100000; ++r)
        ASSERT_NE(set->getBlockTypeForRandomNumber(r)->getUniqueBlockTypeIdentifier(), 5) << r;
}

TEST_F(BlockSetTest, TruncationLeavesTheTopValuesToTheFirstMember)
{
    // The mining set with every class block at 0.075, as an equipment policy would set it.
    BlockSetWithFrequencies set(*catalogue->getMiningBlockSetWithFrequencies());
    for (unsigned int id = 6; id <= 11; ++id)
        set.setFrequency(id, 0.075f);
    // The total is 5 + 6 * 0.075 = 5.45. An ordinary block gets 1 / 5.45, cut to 18348 of 100000,
    // and a class block 0.075 / 5.45, cut to 1376. The cut fractions add up to the gap above
    // 99996, where no member matches and the draw falls back to the first.
    set.normalizeAllFrequencies();
    // Sums 18348, 36696, 55044, 73392, 91740, 93116, 94492, 95868, 97244, 98620, 99996, 99996.
    expectDraws(set, {{0, 0},
                      {18348, 0},
                      {18349, 1},
                      {36696, 1},
                      {36697, 2},
                      {91740, 4},
                      {91741, 5},
                      {93116, 5},
                      {93117, 6},
                      {98620, 9},
                      {98621, 10},
                      {99996, 10},
                      {99997, 0},
                      {99998, 0},
                      {99999, 0}});
}

TEST_F(BlockSetTest, ThreeMembersCoverEveryValue)
{
    auto set = makeSet({12, 13, 14}, {1, 1, 1});
    set->normalizeAllFrequencies();
    // Each third is cut to 33333, and three of them reach 99999, exactly the highest number drawn,
    // so no fallback is needed.
    expectDraws(*set, {{33333, 0}, {33334, 1}, {66666, 1}, {66667, 2}, {99999, 2}});
}

TEST_F(BlockSetTest, UnnormalisedAndAllZeroSetsDrawTheFirstMember)
{
    // Left unnormalised, a frequency of 1 already spans 100000, so the first member takes every
    // number.
    auto unnormalised = makeSet({0, 1, 5}, {1, 1, 0});
    auto zeros = makeSet({3, 4, 5}, {0, 0, 0});
    // A total of zero must not be divided by; the frequencies stay as they are.
    zeros->normalizeAllFrequencies();
    EXPECT_EQ(zeros->getFrequencies(), (std::vector<float>{0, 0, 0}));
    for (int r : {0, 1, 50000, 99999}) {
        EXPECT_EQ(unnormalised->getBlockTypeForRandomNumber(r)->getUniqueBlockTypeIdentifier(), 0);
        EXPECT_EQ(zeros->getBlockTypeForRandomNumber(r)->getUniqueBlockTypeIdentifier(), 3);
    }
    // A first member of frequency 0 still wins r = 0.
    auto leadingZero = makeSet({0, 1, 5}, {0, 1, 0});
    // A member wins when r is at most its running sum. For r = 0 that already holds for the first
    // sum of 0, so frequency 0 does not fully exclude a leading member.
    expectDraws(*leadingZero, {{0, 0}, {1, 1}, {99999, 1}});
}

TEST_F(BlockSetTest, RandomDrawUsesTheSeededGenerator)
{
    auto set = makeSet({0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 0});
    set->normalizeAllFrequencies();
    // The same seed replays the same sequence, so the expected list holds only if each draw uses
    // exactly one rand() call, reduced modulo 100000.
    std::srand(12345);
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i)
        expected.push_back(set->getBlockTypeForRandomNumber(std::rand() % 100000)->getUniqueBlockTypeIdentifier());
    std::srand(12345);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(set->getRandomBlockType()->getUniqueBlockTypeIdentifier(), expected[i]) << i;
}

TEST_F(BlockSetTest, FrequencyChangesAndLookups)
{
    // An id present twice changes at both places; an absent id changes nothing.
    auto set = makeSet({6, 0, 6, 5}, {0, 1, 0, 0});
    set->setFrequency(6, 0.5f);
    set->setFrequency(17, 0.9f);
    EXPECT_EQ(set->getFrequencies(), (std::vector<float>{0.5f, 1.0f, 0.5f, 0.0f}));
    set->normalizeAllFrequencies();
    // The total is 0.5 + 1 + 0.5 = 2, so each frequency is halved.
    EXPECT_EQ(set->getFrequencies(), (std::vector<float>{0.25f, 0.5f, 0.25f, 0.0f}));
    EXPECT_EQ(set->getBlockByTypeId(6).get(), set->getBlockSet()[0].get());
    EXPECT_FALSE(set->getBlockByTypeId(17));
    EXPECT_FALSE(set->getBlockByTypeId(-1));
    EXPECT_EQ(set->getEmptyBlock()->getUniqueBlockTypeIdentifier(), 5);
}
