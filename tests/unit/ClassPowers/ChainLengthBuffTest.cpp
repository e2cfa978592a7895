// The chain-length buff: how much a pop raises the chain, the once-per-match rule, its time, its
// glow and its saved form. Worked numbers use the built-in records: alchemist 0.5 + L × (0.5/7 + ε),
// 1000 s, every buff of a match; dreameater 1.5 + L × (1.5/7 + ε), 10000 s, once per match.
#include "ClassPowersTestSupport.h"

#include "Game/Block/BlockBuffs/BlockBuffAdjustChainLength.h"
#include "Game/Block/GameParameterKeys.h"
#include "Math/onMath.h"

using namespace cptest;

namespace {

// Puts chain-length buffs on blocks of a drawn board, lets the engine find the matches, and pops
// each member through its block's buffs. The effect is read from the board's cleared chain length
// and from how many buffs report a raise. Time, glow, saved bytes and copies are checked on a
// single buff without a container. Tests that loop over cases reuse one board, so each round must
// redraw it and bring the chain back to zero first.
class ChainLengthBuffTest : public ClassPowersTest
{
protected:
    onPointer<BlockBuffAdjustChainLength> chainBuff(onSdbmHashedString const& key, int level, char const* role)
    {
        // The constructor takes no role, so it is set afterwards; the once-per-match rule compares
        // roles and would otherwise have nothing to tell buffs apart.
        onPointer<BlockBuffAdjustChainLength> buff(new BlockBuffAdjustChainLength(key, level, "", false, nullptr));
        buff->setInstanceTypeHash(onSdbmHashedString(role));
        return buff;
    }
    // Gives the block at each cell a copy of the buff.
    void buffBlocks(onPointer<BlockBuffAdjustChainLength> const& buff, std::vector<std::pair<int, int>> const& cells)
    {
        // Each block gets its own clone, since a single shared object would have its time run down
        // by every container that ticks it.
        for (auto [c, r] : cells)
            data->getBlockAtLocation(c, r).getBuffs().addBuff(buff->clone(), data, c, r);
    }
    // Pops every member of every match through its block's buffs; answers how many raised.
    int popAll(MatchedBlocks& matches)
    {
        int raised = 0;
        for (unsigned int m = 0; m < matches.getNumMatches(); ++m)
            for (BlockInstanceDescriptor d : matches.getMatch(m).getMembers()) {
                // The descriptor is a copy, so whatever a buff changes in it does not reach the
                // match list.
                BuffContainer const& buffs = data->getBlockAtLocation(int(d.mColumn), int(d.mRow)).getBuffs();
                // Calls the buffs one by one instead of going through the container, because the
                // answer of each is needed for the count.
                for (unsigned int i = 0; i < buffs.getNumBuffs(); ++i)
                    raised += buffs.getBuff(i)->applyOnBlockPopped(data, d, matches) ? 1 : 0;
            }
        return raised;
    }
};

float const eps = onMath::EPSILON;

} // namespace

TEST_F(ChainLengthBuffTest, APopRaisesTheChainByTheAmountAtTheBuffsLevel)
{
    struct Case
    {
        int level;
        float amount;
    };
    // Level 7 gives 0.5 + 0.5 = 1.0 plus 7ε, and level -1 gives about 0.5 - 0.0714 = 0.4286:
    // levels below zero lower the amount and are not held at 0.
    for (Case c : {Case{0, 0.5f}, Case{7, 0.5f + 7.0f * (0.5f / 7.0f + eps)}, Case{-1, 0.5f - (0.5f / 7.0f + eps)}}) {
        SCOPED_TRACE(c.level);
        draw({"", "", "", "", "", "", "", "", "FFF"});
        // Far more than the chain can hold; it stops at zero, which clears what the previous case
        // left.
        data->adjustClearedChainLength(-100.0f);
        // One of the three matched blocks carries the buff, hence a single raise.
        buffBlocks(chainBuff(GameParameterKeys::sAlchemistChainParams, c.level, "alchemist_multiplier_buff"), {{1, 8}});
        MatchedBlocks matches(data);
        matches.discoverMatches();
        EXPECT_EQ(popAll(matches), 1);
        EXPECT_NEAR(data->getClearedChainLength(), c.amount, 1e-6f);
    }
}

TEST_F(ChainLengthBuffTest, OncePerMatchLetsOnlyTheFirstBuffOfARoleRaise)
{
    struct Case
    {
        onSdbmHashedString key;
        char const* role;
        int raised;
        float chain;
    };
    // A match of five fire blocks, three of which carry the buff.
    for (Case c : {Case{GameParameterKeys::sDreamEaterChainParams, "dreameater_multiplier_buff", 1, 1.5f},
                   Case{GameParameterKeys::sAlchemistChainParams, "alchemist_multiplier_buff", 3, 1.5f}}) {
        SCOPED_TRACE(c.role);
        draw({"", "", "", "", "", "", "", "", "FFFFF"});
        data->adjustClearedChainLength(-100.0f);
        // The first member carries nothing and column 2 is a gap, so the rule has to look for the
        // first buff, not the first block.
        buffBlocks(chainBuff(c.key, 0, c.role), {{1, 8}, {3, 8}, {4, 8}});
        MatchedBlocks matches(data);
        matches.discoverMatches();
        ASSERT_EQ(matches.getNumMatches(), 1u);
        EXPECT_EQ(popAll(matches), c.raised);
        EXPECT_FLOAT_EQ(data->getClearedChainLength(), c.chain);
    }
}

TEST_F(ChainLengthBuffTest, OncePerMatchLooksAtBuffsOfEveryClassButOnlyAtTheSameRole)
{
    // The first member's buff of another role does not stop the dreameater buff on the second.
    draw({"", "", "", "", "", "", "", "", "FFF"});
    // Same record as the next buff but another role: the rule goes by role, not by parameter key.
    // They need separate blocks, as one container would merge them.
    buffBlocks(chainBuff(GameParameterKeys::sDreamEaterChainParams, 0, "strategist_buff"), {{0, 8}});
    buffBlocks(chainBuff(GameParameterKeys::sDreamEaterChainParams, 0, "dreameater_multiplier_buff"), {{1, 8}});
    MatchedBlocks matches(data);
    matches.discoverMatches();
    EXPECT_EQ(popAll(matches), 2);
    // Both raise at level 0: 1.5 + 1.5.
    EXPECT_FLOAT_EQ(data->getClearedChainLength(), 3.0f);
}

TEST_F(ChainLengthBuffTest, ANegativeAmountStopsTheChainAtZeroAndTellsTheMultiplier)
{
    draw({"", "", "", "", "", "", "", "", "FFF"});
    data->adjustClearedChainLength(1.0f);
    ValueRecorder multiplier;
    // Registered after the chain was set to 1, so the recorder sees the pop's change alone.
    data->addListenerForData("multiplier", &multiplier);
    // Level -20: 1.5 - 20 × (1.5/7 + ε) ≈ -2.79.
    buffBlocks(chainBuff(GameParameterKeys::sDreamEaterChainParams, -20, "dreameater_multiplier_buff"), {{0, 8}});
    MatchedBlocks matches(data);
    matches.discoverMatches();
    // Lowering the chain still counts as the buff having acted.
    EXPECT_EQ(popAll(matches), 1);
    EXPECT_EQ(data->getClearedChainLength(), 0.0f);
    ASSERT_EQ(multiplier.changes.size(), 1u);
    // The multiplier is one more than the chain: 1 → 2 before the pop, 0 → 1 after it. The chain
    // would be about -1.79 without the stop at zero.
    EXPECT_EQ(multiplier.changes[0], std::make_pair(2.0f, 1.0f));
}

TEST_F(ChainLengthBuffTest, TimeRunsOutAndReapplyingRestartsIt)
{
    onPointer<BlockBuffAdjustChainLength> buff =
        chainBuff(GameParameterKeys::sAlchemistChainParams, 0, "alchemist_multiplier_buff");
    EXPECT_FLOAT_EQ(buff->getRemaining(), 1000.0f);
    EXPECT_FALSE(buff->tick(999.5f, data, 0, 0));
    buff->onBuffReapplied(data, 0, 0);
    EXPECT_FLOAT_EQ(buff->getRemaining(), 1000.0f);
    EXPECT_TRUE(buff->tick(1000.0f, data, 0, 0)); // expired at exactly 0

    // A key with no record: no time, and a pop changes nothing.
    onPointer<BlockBuffAdjustChainLength> unknown = chainBuff(onSdbmHashedString("no_such_record"), 0, "x");
    // Zero time left also means that the first tick, however short, reports the buff as expired.
    EXPECT_EQ(unknown->getRemaining(), 0.0f);
    MatchedBlocks matches(data);
    BlockInstanceDescriptor popped(0, 0, type(kFire), 1.0f, -1.0f);
    EXPECT_FALSE(unknown->applyOnBlockPopped(data, popped, matches));
    EXPECT_TRUE(unknown->tick(0.016f, data, 0, 0));
}

TEST_F(ChainLengthBuffTest, TheGlowRisesAtOneAndAHalfPerSecondAndTurnsAtItsBounds)
{
    onPointer<BlockBuffAdjustChainLength> buff =
        chainBuff(GameParameterKeys::sAlchemistChainParams, 0, "alchemist_multiplier_buff");
    EXPECT_FLOAT_EQ(buff->getGlow(), 0.3f);
    // The speed is a direction of +1 or -1, scaled by 1.5 per second: 1.0 - 0.2 × 1.5 = 0.7, then
    // 0.4. The next step would reach 0.25, so it is held at 0.3, and the direction flips within
    // that same tick.
    struct Step
    {
        float dt;
        float glow;
        float speed;
    };
    // 0.3 + 1 × 1.5 = 1.8 is held at 1.0 and the glow turns; then down, and held at 0.3.
    for (Step s : {Step{1.0f, 1.0f, -1.0f}, Step{0.2f, 0.7f, -1.0f}, Step{0.2f, 0.4f, -1.0f}, Step{0.1f, 0.3f, 1.0f},
                   Step{0.2f, 0.6f, 1.0f}}) {
        buff->tick(s.dt, data, 0, 0);
        EXPECT_NEAR(buff->getGlow(), s.glow, 1e-5f);
        EXPECT_EQ(buff->getGlowSpeed(), s.speed);
    }
}

TEST_F(ChainLengthBuffTest, SavedKeysInOrderAndTheCopyKeepsEverything)
{
    onPointer<BlockBuffAdjustChainLength> buff(
        new BlockBuffAdjustChainLength(GameParameterKeys::sStrategistChainParams, 3, "tex_icon", false, nullptr));
    buff->setInstanceTypeHash(onSdbmHashedString("strategist_buff"));
    // Moves time and glow off their starting values (999.75 s left, glow 0.3 + 0.375 = 0.675), so
    // a copy that merely started afresh would be noticed.
    buff->tick(0.25f, data, 0, 0);
    using namespace keyed;
    // Compared byte for byte, so the order of the keys is part of the check. The glow is not among
    // them.
    std::string const expected =
        rootScope(uintValue("parameter_key", onSdbmHash("strategist_chain_parameters")) + "&" + key("icon") + le32(8) +
                  "tex_icon" + floatValue("remaining", 999.75f) + boolValue("iconIsBlockMask", false) +
                  intValue("block_level", 3) + uintValue("instance_type", onSdbmHash("strategist_buff")) +
                  boolValue("remove_once_block_settles", false));
    std::string const bytes = bytesOf([&](ISerializer* s) { buff->serialize(s); });
    EXPECT_EQ(bytes, expected);

    // A clone comes back as a raw pointer that the caller owns.
    std::unique_ptr<IBlockGameBuff> copy(buff->clone());
    auto same = dynamic_cast<BlockBuffAdjustChainLength*>(copy.get());
    ASSERT_TRUE(same);
    EXPECT_EQ(same->getInstanceTypeHash(), onSdbmHashedString("strategist_buff"));
    EXPECT_EQ(same->getBlockLevel(), 3);
    EXPECT_FLOAT_EQ(same->getRemaining(), 999.75f);
    EXPECT_FLOAT_EQ(same->getGlow(), buff->getGlow());
    EXPECT_EQ(same->getIconAssetName(), "tex_icon");
    EXPECT_TRUE(same->hasIcon());
}
