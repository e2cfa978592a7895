// A block type's level for a character, its per-level pictures, its pop behaviours and sounds.
#include "BlocksTestSupport.h"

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
    void SetUp() override
    {
        CatalogueTest::SetUp();
        UnlockablesRepository::Initialize();
        AccountRepository::Initialize();
        character = new CharacterDescriptor();
        for (int i = 0; i < 10; ++i) {
            forged.push_back(new IInventoryItem());
            levels.push_back(new UnlockableInventoryItem(new IInventoryItem(forged.back())));
        }
        UnlockablesRepository::Instance()->addGroup(new UnlockablesGroup(kGroup, kAlchemist, levels));
    }
    void enterLocalAccount()
    {
        AccountRepository::Instance()->setLocalAccount(std::make_unique<PlayerAccount>(character));
    }

    static constexpr unsigned int kGroup = 4;
    static constexpr unsigned int kAlchemist = 10;
    onPointer<CharacterDescriptor> character;
    std::vector<onPointer<IInventoryItem>> forged;
    std::vector<onPointer<UnlockableInventoryItem>> levels;
};

// Records each run with its level.
class RecordingBehavior : public BlockBehavior
{
public:
    RecordingBehavior(std::vector<std::pair<int, int>>* log, int tag) : mLog(log), mTag(tag) {}
    void execute(MatchedBlocks&, onPointer<BlockGameData>, onPointer<BlockGameView>, int, int,
                 onPointer<CharacterDescriptor>, int level) const override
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
    for (Case c : {Case{0, false, 0}, Case{0, true, 0}, Case{2, false, 1}, Case{2, true, 2}}) {
        onPointer<CharacterDescriptor> who(new CharacterDescriptor());
        who->setCurrentLevelForGroup(kGroup, c.unlockedIndex);
        if (c.ownsItem)
            who->addOwnedItem(forged[c.unlockedIndex].get());
        EXPECT_EQ(alchemist->getPlayerLevelForBlockType(who), c.level) << c.unlockedIndex << " " << c.ownsItem;
    }
    // Types without a mastery have no level.
    character->setCurrentLevelForGroup(kGroup, 3);
    for (unsigned int id : {0u, 5u, 9u, 12u, 17u})
        EXPECT_EQ(type(id)->getPlayerLevelForBlockType(character), -1) << id;
}

TEST_F(LevelTest, LocalLevelAndPictureNames)
{
    onPointer<BlockData const> alchemist = type(kAlchemist);
    // No account, then an account without a character: level -1, pictures of level 1.
    EXPECT_EQ(alchemist->getBlockLevel(), -1);
    AccountRepository::Instance()->setLocalAccount(std::make_unique<PlayerAccount>(nullptr));
    EXPECT_EQ(alchemist->getBlockLevel(), -1);
    EXPECT_EQ(alchemist->getStaticBlockFilename(), "wild_block_alchemist_L1.png");
    EXPECT_EQ(alchemist->getStaticIconFilename(), "tool_icon_alchemist_L1.png");

    enterLocalAccount();
    character->setCurrentLevelForGroup(kGroup, 4);
    character->addOwnedItem(forged[4].get());
    EXPECT_EQ(alchemist->getBlockLevel(), 4);
    EXPECT_EQ(alchemist->getStaticBlockFilename(), "wild_block_alchemist_L5.png");
    EXPECT_EQ(alchemist->getStaticIconFilename(), "tool_icon_alchemist_L5.png");
    EXPECT_EQ(alchemist->getStaticIconFilenameForLevel(7), "tool_icon_alchemist_L8.png");
    EXPECT_EQ(type(3)->getStaticBlockFilename(), "wind_block.png");
    EXPECT_EQ(type(3)->getStaticIconFilename(), "resource_icon_wind.png");

    // A mastery with more items than pictures: the last picture, never past the list.
    character->setCurrentLevelForGroup(kGroup, 9);
    character->addOwnedItem(forged[9].get());
    EXPECT_EQ(alchemist->getBlockLevel(), 9);
    EXPECT_EQ(alchemist->getStaticBlockFilename(), "wild_block_alchemist_L8.png");
    EXPECT_EQ(alchemist->getStaticIconFilename(), "tool_icon_alchemist_L8.png");
    EXPECT_EQ(alchemist->getStaticIconFilenameForLevel(8), "tool_icon_alchemist_L8.png");
    EXPECT_EQ(alchemist->getStaticIconFilenameForLevel(0xFFFFFFFFu), "tool_icon_alchemist_L8.png");
    EXPECT_EQ(type(0)->getStaticIconFilenameForLevel(3), "resource_icon_fire.png");
}

TEST_F(LevelTest, PopBehavioursRunInOrderWithTheLevel)
{
    onPointer<BlockData const> alchemist = type(kAlchemist);
    character->setCurrentLevelForGroup(kGroup, 2);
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
    alchemist->onBeenPopped(matches, data, view, 1, 2, nullptr);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{3, -1}}));
}

TEST_F(CatalogueTest, DirectionsSoundsAndGlow)
{
    EXPECT_EQ(BlockData::directionUp, onVector2(0, -1));
    EXPECT_EQ(BlockData::directionRight, onVector2(1, 0));
    EXPECT_EQ(BlockData::directionDown, onVector2(0, 1));
    EXPECT_EQ(BlockData::directionLeft, onVector2(-1, 0));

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
    for (unsigned int id : {0u, 5u, 17u})
        EXPECT_TRUE(type(id)->getGlowTexture().isEmpty()) << id;
}
