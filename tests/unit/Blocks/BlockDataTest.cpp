// A block type's level for a character, its per-level pictures, its pop behaviours and sounds.
#include "BlocksTestSupport.h"
#include "MasterySupport.h"

#include "Game/Block/BlockBehaviors/BlockBehavior.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Graphics/OpenGL/Texture2D.h"

namespace {

// A mastery for one class type whose levels each lead to an item to forge.
class LevelTest : public CatalogueTest
{
protected:
    // The framework calls only this override, so the base SetUp is called explicitly, and first.
    // The mastery must exist before a test asks for a level; forged[i] is the item that goes with
    // level index i.
    void SetUp() override
    {
        CatalogueTest::SetUp();
        masterytest::start();
        AccountRepository::Initialize();
        forged = masterytest::addMastery(kAlchemist, 10);
        character = masterytest::newCharacter();
    }
    void TearDown() override
    {
        CatalogueTest::TearDown();
        masterytest::stop();
    }
    // The stand-in's "current level" (unlocked count minus one), with the forged items owned.
    static void setCurrentLevel(onPointer<CharacterDescriptor> const& who, int index,
                                std::vector<onPointer<IInventoryItem const>> const& owned = {})
    {
        // restore takes a count of unlocked levels, not an index: index 2 is passed as 3.
        masterytest::restore(*who, {{kGroup, static_cast<unsigned int>(index + 1)}}, owned);
    }
    // Kept out of SetUp because one test first checks the state without an account. The account
    // shares the character handle, so levels set on character afterwards show up in getBlockLevel.
    void enterLocalAccount()
    {
        AccountRepository::Instance()->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(character)));
    }

    static constexpr unsigned int kGroup = 0;
    static constexpr unsigned int kAlchemist = 10;
    onPointer<CharacterDescriptor> character;
    std::vector<onPointer<IInventoryItem const>> forged;
};

// Records each run with its level.
class RecordingBehavior : public BlockBehavior
{
public:
    // The log is borrowed: the vector has to outlive every run of the behaviour.
    RecordingBehavior(std::vector<std::pair<int, int>>* log, int tag) : mLog(log), mTag(tag) {}
    void onExecute(MatchedBlocks&, std::vector<BlockInstanceDescriptor>&, onPointer<BlockGameData>,
                   onPointer<BlockGameView>, int, int, onPointer<CharacterDescriptor>, int level) const override
    {
        mLog->push_back({mTag, level});
    }

private:
    std::vector<std::pair<int, int>>* mLog;
    int mTag;
};

} // namespace

TEST_F(LevelTest, LevelFollowsUnlockedLevelsAndOwnedItems)
{
    onPointer<BlockData const> alchemist = type(kAlchemist);
    EXPECT_EQ(alchemist->getPlayerLevelForBlockType(character), -1); // nothing unlocked
    struct Case
    {
        int unlockedIndex;
        bool ownsItem;
        int level;
    };
    // The top unlocked level counts only with its item; without it the level is one lower, but not
    // below 0. Index 2 gives 2 with the item and 1 without, index 0 gives 0 either way.
    for (Case c : {Case{0, false, 0}, Case{0, true, 0}, Case{2, false, 1}, Case{2, true, 2}}) {
        onPointer<CharacterDescriptor> who = masterytest::newCharacter();
        setCurrentLevel(who, c.unlockedIndex,
                        c.ownsItem ? std::vector<onPointer<IInventoryItem const>>{forged[c.unlockedIndex]}
                                   : std::vector<onPointer<IInventoryItem const>>{});
        EXPECT_EQ(alchemist->getPlayerLevelForBlockType(who), c.level) << c.unlockedIndex << " " << c.ownsItem;
    }
    // Types without a mastery have no level.
    setCurrentLevel(character, 3);
    // The character now has levels for the alchemist, so the -1 comes from the type and not from
    // an empty character. Id 9 shows that being wild is not enough to have a level.
    for (unsigned int id : {0u, 5u, 9u, 12u, 17u})
        EXPECT_EQ(type(id)->getPlayerLevelForBlockType(character), -1) << id;
}

TEST_F(LevelTest, LocalLevelAndPictureNames)
{
    onPointer<BlockData const> alchemist = type(kAlchemist);
    // No account, then an account without a character: level -1, pictures of level 1.
    EXPECT_EQ(alchemist->getBlockLevel(), -1);
    AccountRepository::Instance()->adoptLocalAccount(
        onPointer<PlayerAccount>(new PlayerAccount(onPointer<CharacterDescriptor>())));
    EXPECT_EQ(alchemist->getBlockLevel(), -1);
    // Level -1 has to be raised to entry 0, or the list would be read before its start.
    EXPECT_EQ(alchemist->getStaticBlockFilename(), "wild_block_alchemist_L1.png");
    EXPECT_EQ(alchemist->getStaticIconFilename(), "tool_icon_alchemist_L1.png");

    enterLocalAccount();
    setCurrentLevel(character, 4, {forged[4]});
    EXPECT_EQ(alchemist->getBlockLevel(), 4);
    EXPECT_EQ(alchemist->getStaticBlockFilename(), "wild_block_alchemist_L5.png");
    EXPECT_EQ(alchemist->getStaticIconFilename(), "tool_icon_alchemist_L5.png");
    // The level passed in counts from 0 and is used in place of the character's: 7 picks L8
    // although the character is at 4.
    EXPECT_EQ(alchemist->getStaticIconFilenameForLevel(7), "tool_icon_alchemist_L8.png");
    EXPECT_EQ(type(3)->getStaticBlockFilename(), "wind_block.png");
    EXPECT_EQ(type(3)->getStaticIconFilename(), "resource_icon_wind.png");

    // A mastery with more items than pictures: the last picture, never past the list.
    setCurrentLevel(character, 9, {forged[4], forged[9]});
    // The item for index 9 is owned, so the level stays 9 although there are eight pictures; only
    // the lookup is limited, to entry 7, which is L8.
    EXPECT_EQ(alchemist->getBlockLevel(), 9);
    EXPECT_EQ(alchemist->getStaticBlockFilename(), "wild_block_alchemist_L8.png");
    EXPECT_EQ(alchemist->getStaticIconFilename(), "tool_icon_alchemist_L8.png");
    EXPECT_EQ(alchemist->getStaticIconFilenameForLevel(8), "tool_icon_alchemist_L8.png");
    // The largest unsigned value would turn into -1 as an int and could then give the first
    // picture; the last one is expected.
    EXPECT_EQ(alchemist->getStaticIconFilenameForLevel(0xFFFFFFFFu), "tool_icon_alchemist_L8.png");
    EXPECT_EQ(type(0)->getStaticIconFilenameForLevel(3), "resource_icon_fire.png");
}

TEST_F(LevelTest, PopBehavioursRunInOrderWithTheLevel)
{
    onPointer<BlockData const> alchemist = type(kAlchemist);
    // Index 2 without its item is level 1, the second number in each pair of the first log below.
    setCurrentLevel(character, 2);
    std::vector<std::pair<int, int>> log;
    onPointer<BlockGameData> data(newMiningBoard());
    MatchedBlocks matches(data);
    onPointer<BlockGameView> view(new BlockGameView());

    alchemist->onBeenPopped(matches, data, view, 1, 2, character); // no behaviours: nothing runs
    EXPECT_TRUE(log.empty());

    onPointer<BlockBehavior const> first(new RecordingBehavior(&log, 1));
    alchemist->addPopBehavior(first);
    alchemist->addPopBehavior(new RecordingBehavior(&log, 2));
    alchemist->addPopBehavior(first); // no duplicate test: runs twice
    alchemist->onBeenPopped(matches, data, view, 1, 2, character);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 1}}));

    alchemist->clearBehaviors();
    alchemist->addPopBehavior(new RecordingBehavior(&log, 3));
    log.clear();
    // A null character does not stop the behaviours: they run with level -1.
    alchemist->onBeenPopped(matches, data, view, 1, 2, nullptr);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{3, -1}}));
}

TEST_F(CatalogueTest, DirectionsSoundsAndGlow)
{
    // Y grows downwards, so up is -1.
    EXPECT_EQ(BlockData::directionUp, onVector2(0, -1));
    EXPECT_EQ(BlockData::directionRight, onVector2(1, 0));
    EXPECT_EQ(BlockData::directionDown, onVector2(0, 1));
    EXPECT_EQ(BlockData::directionLeft, onVector2(-1, 0));

    // Sounds and textures are read back as assets, so the repository is set up and the packs are
    // filled and queued before the checks. The sorcerer's popping pack is separate and is queued
    // on its own.
    AssetRepository::Initialize();
    AssetPack pack;
    catalogue->addToolBlockAssets(pack);
    catalogue->addResourceBlockAssets(pack);
    pack.queueLoadingAll();
    type(6)->getPoppingAssetPack()->queueLoadingAll();
    EXPECT_EQ(type(6)->getOnPoppedSound().getAssetName().str(), "sfx_tool_block_bomb");
    EXPECT_EQ(type(6)->getOnLandedSound().getAssetName().str(), "sfx_tool_block_falling");
    EXPECT_EQ(type(2)->getOnLandedSound().getAssetName().str(), "sfx_resouce_block_falling");
    EXPECT_TRUE(type(2)->getOnPoppedSound().isEmpty()); // resource types use the mode's pop sounds
    EXPECT_EQ(type(9)->getGlowTexture().getAssetName().str(), "tex_glow_dreameater");
    // These types have a glow descriptor with an empty asset name, which gives an empty texture.
    for (unsigned int id : {0u, 5u, 17u})
        EXPECT_TRUE(type(id)->getGlowTexture().isEmpty()) << id;
}
