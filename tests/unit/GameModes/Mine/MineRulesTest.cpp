// The Mine's rules with worked numbers: the parameter pack's saved keys, their order and their
// defaults, the state id, the turn policy's texts, the snapshot's whole numbers, the speed
// slider's cap and its label's place, the display's positions, and the level-up dialog's rows.

#include "support/shell/ShellHarness.h"

#include "Common/onSdbmHashedString.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Marathon/MarathonGameParameters.h"
#include "Game/BlockGame/Marathon/MarathonGameState.h"
#include "Game/BlockGame/Marathon/MarathonGameView.h"
#include "Game/BlockGame/Marathon/MarathonTurnPolicy.h"
#include "Game/BlockGame/Marathon/SpecialGameStateForMarathonMenu.h"
#include "Game/BlockGame/Policies/ResourcesAndXpScorePolicy.h"
#include "Game/InGameMenu/LevelUp/LevelUpMenu.h"
#include "Game/InGameMenu/MarathonGame/MarathonStartupView.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tests the Mine's rules through small calls that need no running game. writePack and readPack
// send a parameter pack through memory with the same serialize method, one with a keyed writer and
// the other with a keyed reader, so the saved keys can be inspected and the values read back.
// FixedScore stands in for a real score policy, so a snapshot can be taken from chosen fractional
// numbers. The remaining tests compare static layout and mapping functions with worked values, and
// the fixture starts the block set repository before each test and shuts it down afterwards.
std::string writePack(MarathonGameParameters& pack)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        // The inner block releases the writer before the sink's buffer is read, so anything it
        // writes on release is part of the result.
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink.get()), true));
        pack.serialize(writer.get());
    }
    return std::string(reinterpret_cast<char const*>(sink->getDataBuffer()), sink->getDataSize());
}

// Fills the pack from saved bytes. A key that is missing leaves its field alone, so the values the
// caller put in the pack beforehand show through.
void readPack(std::string const& bytes, MarathonGameParameters& pack)
{
    onPointer<BinarySource> source(new BinaryMemorySource(bytes.data(), unsigned(bytes.size())));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
    pack.serialize(reader.get());
}

// A score policy with a fixed score and fixed collected amounts.
class FixedScore : public IScorePolicy
{
public:
    FixedScore(float score, std::vector<float> collected) : mScore(score), mCollected(std::move(collected)) {}
    void onBlocksCleared(MatchedBlocks const&, onPointer<BlockGameData>, onPointer<BlockGameView>) override {}
    void adjustCurrentScore(float, float) override {}
    float getCurrentScore() const override { return mScore; }
    std::vector<float> const& getCollectedResources() const override { return mCollected; }

private:
    float mScore;
    std::vector<float> mCollected;
};

class MineRulesTest : public ::testing::Test
{
protected:
    void SetUp() override { BlockSetRepository::Initialize(); }
    void TearDown() override { BlockSetRepository::Shutdown(); }
};

} // namespace

TEST_F(MineRulesTest, TheParameterPackSavesItsThreeKeysInOrderAndKeepsFieldsWhoseKeysAreMissing)
{
    MarathonGameParameters pack(37, false, true);
    std::string const bytes = writePack(pack);
    std::vector<quelm::test::KeyedRecord> const records = quelm::test::keyedRecords(bytes);
    // Collects the field keys in the order they were written, by taking the records marked '&' and
    // passing over others.
    std::vector<unsigned> keys;
    for (quelm::test::KeyedRecord const& r : records)
        if (r.marker == '&')
            keys.push_back(r.key);
    ASSERT_EQ(keys.size(), 3u);
    // The saved order differs from the constructor's, which takes the level first. Keys are stored
    // as hashes of these names, so renaming one would make existing saves miss that field.
    EXPECT_EQ(keys[0], onSdbmHash("is_pause_button_enabled"));
    EXPECT_EQ(keys[1], onSdbmHash("can_player_lose_game"));
    EXPECT_EQ(keys[2], onSdbmHash("starting_game_perceived_level"));

    // Every field starts with a value different from the saved one, so a field that was not read
    // would fail its check.
    MarathonGameParameters restored(0, true, false);
    readPack(bytes, restored);
    EXPECT_EQ(restored.mStartingGamePerceivedLevel, 37u);
    EXPECT_FALSE(restored.mIsPauseButtonEnabled);
    EXPECT_TRUE(restored.mCanPlayerLoseGame);

    // A save without any of the keys leaves every field as it was; an empty pack has the defaults
    // of a fresh Mine (speed 0, pause button shown, a top-out loses).
    MarathonGameParameters empty;
    EXPECT_EQ(empty.mStartingGamePerceivedLevel, 0u);
    EXPECT_TRUE(empty.mIsPauseButtonEnabled);
    EXPECT_TRUE(empty.mCanPlayerLoseGame);
    MarathonGameParameters other;
    readPack(std::string(), other);
    EXPECT_EQ(other.mStartingGamePerceivedLevel, 0u);
    EXPECT_TRUE(other.mIsPauseButtonEnabled);
    EXPECT_TRUE(other.mCanPlayerLoseGame);
}

TEST_F(MineRulesTest, TheStateIdIsTheHashOfTheFactorysNameAndItsEmptyPackIsTheMines)
{
    // The factory registers under the hash of its name, so changing the name changes the state id.
    EXPECT_EQ(ObjectFactoryRegistrarcreateMarathonGameState::sAutoRegistrar,
              onSdbmHashedString("createMarathonGameState"));
    EXPECT_EQ(ObjectFactoryRegistrarcreateMarathonGameState::sAutoRegistrar.getHash(),
              onSdbmHash("createMarathonGameState"));
    // The empty pack comes back as the general parameter type, so its real class is checked
    // through IsA.
    onPointer<ObjectFactory::IParameters> empty = ObjectFactoryRegistrarcreateMarathonGameState::getEmptyParameters();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->IsA(&MarathonGameParameters::s_RTTI));
    EXPECT_STREQ(MarathonGameParameters::s_RTTI.GetClassName(), "MarathonGameParameters");
    EXPECT_EQ(kMarathonGameMode, 3);
}

TEST_F(MineRulesTest, TheTurnPolicysTexts)
{
    // These texts depend on neither constructor argument, so both can be null here.
    onPointer<MarathonTurnPolicy> policy(new MarathonTurnPolicy(nullptr, nullptr));
    std::vector<std::string> intro;
    policy->getIntroductoryText(intro);
    EXPECT_EQ(intro, std::vector<std::string>{"Begin Mining"});
    struct Case
    {
        GameOverState state;
        char const* text;
    };
    for (Case c : {Case{kGameFailed, "Game Over"}, Case{kGameCompleted, "Game Over"}, Case{kGameEndedSilently, ""},
                   Case{kGameLost, "Game Over"}})
        EXPECT_EQ(policy->getGameOverText(c.state), c.text) << c.state;
    EXPECT_FALSE(policy->isSpecialGameOver(nullptr));
    EXPECT_TRUE(policy->allowRefreshOfBlocks());
}

TEST_F(MineRulesTest, TheSnapshotShowsWholeNumbers)
{
    // A score of 12.7 shows 12; a collected amount of 12.9 shows 12.
    std::vector<float> collected(12, 0.0f);
    collected[0] = 12.9f;
    collected[1] = 3.2f;
    onPointer<FixedScore> score(new FixedScore(12.7f, collected));
    onPointer<MarathonTurnPolicy> policy(new MarathonTurnPolicy(score.get(), nullptr));
    std::unique_ptr<SpecialGameStateForMarathonMenu> snapshot = policy->makeSnapshot(nullptr);
    // Fractions are cut, not rounded: rounding would give 13 here and for the first amount.
    EXPECT_EQ(snapshot->mScore, 12u);
    EXPECT_EQ(snapshot->collectedAmountOf(0), 12);
    EXPECT_EQ(snapshot->collectedAmountOf(1), 3);
    EXPECT_EQ(snapshot->collectedAmountOf(11), 0);
    // Ids outside the collected list show 0.
    EXPECT_EQ(snapshot->collectedAmountOf(-1), 0);
    EXPECT_EQ(snapshot->collectedAmountOf(40), 0);
    EXPECT_EQ(snapshot->mMarathonTurnPolicy.get(), policy.get());
}

TEST_F(MineRulesTest, TheSpeedSliderIsHeldTenAboveTheOverallLevel)
{
    struct Case
    {
        float value;
        unsigned int level;
        float shown;
    };
    // The shown value is the smaller of the slider's value and the level plus 10. At level 30 the
    // cap is 40, so 37.8 stays and 41 becomes 40; at level 95 the cap would be 105, and 100 stays
    // as it is.
    for (Case c : {Case{0, 0, 0}, Case{10, 0, 10}, Case{55, 0, 10}, Case{37.8f, 30, 37.8f}, Case{41, 30, 40},
                   Case{100, 95, 100}, Case{12.5f, 2, 12}})
        EXPECT_FLOAT_EQ(MarathonStartupView::cappedSliderValue(c.value, c.level), c.shown) << c.value;
    // 37.8 starts the game at 37 and puts the label's centre at 40 + 37.8 x 2.4.
    ui::Rect const slider = MarathonStartupView::kSliderFrame;
    // The centre travels from 40 to 280 while the value goes from 0 to 100, so one unit is 240 /
    // 100 = 2.4 points and 37.8 gives 40 + 90.72 = 130.72.
    EXPECT_FLOAT_EQ(MarathonStartupView::thumbLabelCentreX(slider.x(), slider.width(), 37.8f, 100.0f),
                    40.0f + 37.8f * 2.4f);
    EXPECT_FLOAT_EQ(MarathonStartupView::thumbLabelCentreX(slider.x(), slider.width(), 0.0f, 100.0f), 40.0f);
    EXPECT_FLOAT_EQ(MarathonStartupView::thumbLabelCentreX(slider.x(), slider.width(), 100.0f, 100.0f), 280.0f);
    // "Begin Mining": 200 x 30, centred, its bottom 72 points above the screen's.
    ui::Rect const start = MarathonStartupView::kStartButtonFrame;
    EXPECT_EQ(start.x(), 160 - 200 * 0.5f);
    // This gives y = 378, so the 30-point button ends at 408, which is 480 - 72.
    EXPECT_EQ(start.y(), 480 - (30 + 72));
}

TEST_F(MineRulesTest, TheDisplaysPositionsOnThePhonesScreen)
{
    std::vector<onPointer<BlockData const>> const& set =
        BlockSetRepository::Instance()->getMiningBlockSetWithFrequencies()->getBlockSet();
    // More than five types are needed, or the limit of five counters would not be tested.
    ASSERT_GT(set.size(), 5u);
    std::vector<MarathonGameView::HudSpot> const spots = MarathonGameView::hudPositions(set, 320.0f);
    // The score, then the first five block types only.
    ASSERT_EQ(spots.size(), 6u);
    EXPECT_EQ(spots[0].key, "score");
    EXPECT_EQ(spots[0].position, onVector2(160.0f, 20.0f));
    char const* const names[] = {"fire", "water", "earth", "wind", "shadow"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(spots[std::size_t(i) + 1].key, names[i]);
        // The counters step by 40 from 80 to 240, which centres the five on 160, under the score.
        EXPECT_EQ(spots[std::size_t(i) + 1].position, onVector2(80.0f + 40.0f * float(i), 50.0f)) << names[i];
    }
    EXPECT_EQ(MarathonGameView::experienceBarPosition(320.0f), onVector2(165.0f, 100.0f));
    // Three block types: the score and three counters.
    std::vector<onPointer<BlockData const>> const three(set.begin(), set.begin() + 3);
    EXPECT_EQ(MarathonGameView::hudPositions(three, 320.0f).size(), 4u);
}

TEST_F(MineRulesTest, TheLevelUpDialogsRowsMapToMasteries)
{
    struct Case
    {
        unsigned int section, row, group;
    };
    // Section 1 continues the numbering after the six rows of section 0, so its group is 6 + row:
    // row 4 gives 10.
    for (Case c : {Case{0, 0, 0}, Case{0, 5, 5}, Case{1, 0, 6}, Case{1, 4, 10}})
        EXPECT_EQ(LevelUpMenu::rowToItemIndex(c.section, c.row), c.group);
    // The first count is also the offset of section 1 in the mapping above, so the two must agree.
    EXPECT_EQ(LevelUpMenu::kItemsBySection[0], 6);
    EXPECT_EQ(LevelUpMenu::kItemsBySection[1], 5);
}
