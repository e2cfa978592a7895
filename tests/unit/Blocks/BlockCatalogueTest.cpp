// The catalogue: lookups, the eighteen types as built, the modes' block sets and pop sounds,
// and the life cycle of the singleton.
#include "BlocksTestSupport.h"

#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Sprite/SpriteSheetGrids.h"

#include <cstring>

namespace {

// Copies each type's unique name, in list order, into std::string, so one EXPECT_EQ checks both
// content and order and a failure prints readable names. Each handle is dereferenced unchecked, so
// the list must hold no null ones.
std::vector<std::string> names(std::vector<onPointer<BlockData const>> const& types)
{
    std::vector<std::string> result;
    for (auto const& type : types)
        result.push_back(type->getUniqueName());
    return result;
}

} // namespace

TEST_F(CatalogueTest, LooksTypesUpByIdAndByUniqueName)
{
    // The position is the id: expected[5] is the empty type and expected[17] iron, the same two
    // ids checked on getEmptyBlock and getIronBlock at the end.
    char const* const expected[18] = {
        "fire",           "water",           "earth",           "wind",           "shadow",           "empty",
        "sorcerer",       "strategist",      "illusionist",     "dreameater",     "alchemist",        "timestopper",
        "fire_elemental", "water_elemental", "earth_elemental", "wind_elemental", "shadow_elemental", "iron"};
    for (unsigned int id = 0; id < 18; ++id) {
        onPointer<BlockData const> byId = catalogue->getBlockWithID(id);
        // ASSERT rather than EXPECT, because the lines after it dereference the handle and a null
        // one would crash the whole run.
        ASSERT_TRUE(byId) << id;
        EXPECT_EQ(byId->getUniqueBlockTypeIdentifier(), int(id));
        EXPECT_STREQ(byId->getUniqueName(), expected[id]);
        // The name map and the id map share the one object.
        EXPECT_EQ(catalogue->getBlockWithName(expected[id]).get(), byId.get());
    }
    // Ids run from 0 without gaps, so 18 is the first one outside, and 0xFFFFFFFF is what -1
    // becomes as an unsigned id. A lookup by id then gives a null handle, whereas a lookup by name
    // falls back to the empty type.
    EXPECT_FALSE(catalogue->getBlockWithID(18));
    EXPECT_FALSE(catalogue->getBlockWithID(0xFFFFFFFFu));
    EXPECT_EQ(catalogue->getNumBlockTypes(), 18u);

    // An unknown or differently cased name reads as an empty cell.
    for (char const* unknown : {"Iron", "", "fire ", "FIRE", "elemental_fire"})
        EXPECT_EQ(catalogue->getBlockWithName(unknown).get(), catalogue->getEmptyBlock().get()) << unknown;
    // Pins down which object the fallback above yields; comparing two results of the catalogue
    // alone would also pass if both were null or both were some other type.
    EXPECT_EQ(catalogue->getEmptyBlock()->getUniqueBlockTypeIdentifier(), 5);
    EXPECT_EQ(catalogue->getIronBlock()->getUniqueBlockTypeIdentifier(), 17);
}

// The wild list is not in id order: it runs 9, 10, 11, 7, 8, 6. The resource list follows ids 0 to
// 4 and the elemental list 12 to 16, while empty and iron appear in none of the three. Reordering
// a list fails here even when its members stay the same.
TEST_F(CatalogueTest, ListsKeepTheirOwnOrders)
{
    EXPECT_EQ(names(catalogue->getWildBlocks()), (std::vector<std::string>{"dreameater", "alchemist", "timestopper",
                                                                           "strategist", "illusionist", "sorcerer"}));
    EXPECT_EQ(names(catalogue->getResourceBlocks()),
              (std::vector<std::string>{"fire", "water", "earth", "wind", "shadow"}));
    EXPECT_EQ(names(catalogue->getElementalBlocks()),
              (std::vector<std::string>{"fire_elemental", "water_elemental", "earth_elemental", "wind_elemental",
                                        "shadow_elemental"}));
    // The lists hold char const*, whose == compares addresses; as std::string they are compared by
    // text.
    auto sounds = [](std::vector<char const*> const& list) {
        return std::vector<std::string>(list.begin(), list.end());
    };
    EXPECT_EQ(
        sounds(catalogue->getResourceBlockPopSounds()),
        (std::vector<std::string>{"sfx_standard_block_pop_1", "sfx_standard_block_pop_2", "sfx_standard_block_pop_3",
                                  "sfx_standard_block_pop_4", "sfx_standard_block_pop_5"}));
    EXPECT_EQ(sounds(catalogue->getAlchemyBlockPopSounds()),
              (std::vector<std::string>{"sfx_elemental_block_pop_1", "sfx_elemental_block_pop_2",
                                        "sfx_elemental_block_pop_3"}));
}

// A block set and its frequencies are parallel lists: entry i of one belongs to entry i of the
// other, so both the order and the length of each are checked.
TEST_F(CatalogueTest, ModesBlockSetsAndFrequencies)
{
    auto mining = catalogue->getMiningBlockSetWithFrequencies();
    auto smithing = catalogue->getSmithingBlockSetWithFrequencies();
    auto alchemy = catalogue->getAlchemyBlockSetWithFrequencies();
    // Not id order: resources 0 to 4 come first, then the wild types 6 to 11, then empty at the
    // end. Sorcerer, id 6, therefore sits at position 5, and empty, id 5, at position 11.
    std::vector<std::string> const toolSet{"fire",       "water",     "earth",       "wind",
                                           "shadow",     "sorcerer",  "strategist",  "illusionist",
                                           "dreameater", "alchemist", "timestopper", "empty"};
    std::vector<float> const toolFrequencies{1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(names(mining->getBlockSet()), toolSet);
    EXPECT_EQ(mining->getFrequencies(), toolFrequencies);
    EXPECT_EQ(names(smithing->getBlockSet()), toolSet);
    EXPECT_EQ(smithing->getFrequencies(), toolFrequencies);
    EXPECT_NE(mining.get(), smithing.get());
    EXPECT_EQ(names(alchemy->getBlockSet()),
              (std::vector<std::string>{"fire_elemental", "water_elemental", "earth_elemental", "wind_elemental",
                                        "shadow_elemental", "empty"}));
    EXPECT_EQ(alchemy->getFrequencies(), (std::vector<float>{1, 1, 1, 1, 1, 0}));
    for (auto const& set : {mining, smithing, alchemy})
        EXPECT_EQ(set->getEmptyBlock().get(), catalogue->getEmptyBlock().get());
    // The same object on every call; a board's copy changes only itself.
    EXPECT_EQ(catalogue->getMiningBlockSetWithFrequencies().get(), mining.get());
    BlockSetWithFrequencies boardCopy(*mining);
    // 0.5 occurs nowhere in toolFrequencies, so if the copy shared its frequencies with the
    // original, the next check would show the change.
    boardCopy.setFrequency(6, 0.5f);
    EXPECT_EQ(mining->getFrequencies(), toolFrequencies);
    // The copy duplicates handles, not types: entry 5, the sorcerer, is the same object in both
    // sets.
    EXPECT_EQ(boardCopy.getBlockSet()[5].get(), mining->getBlockSet()[5].get());
}

// One row of expected values for a type. Rows are filled by position, so the field order here and
// the order of values in the table must change together; two neighbouring char const* fields
// swapped by mistake would still compile.
struct TypeRow
{
    unsigned int id;
    bool wild;
    char const* popped;
    char const* landed;
    onColor color;
    bool inMatches, movable, popsWithNeighbour;
    char const* idleAsset;
    char const* idleFile;
    char const* iconAsset;
    char const* iconFile;
    char const* glowAsset;
    float glowDuration;
    char const* glowFile;
    char const* popAsset;
    // Goes with the sheet: 1.4 for the shared explosion, 2.0 for the four types with a sheet of
    // their own (6, 7, 9 and 11).
    float popScale;
    bool chainCharge;
};

// Walks the table and compares each type with its row. Values that hold for all eighteen, such as
// the base value of 1 or the idle duration of 0.6, are written in the loop; a type that needs
// another value there needs a new column first.
TEST_F(CatalogueTest, EveryTypeIsBuiltAsListed)
{
    onColor const black = onColor::BLACK;
    // Turns 0 to 255 channels into fractions: 196 becomes 196 / 255, about 0.7686. The colours are
    // compared exactly below, so a decimal rounded by hand would not match.
    auto c = [](int r, int g, int b) { return onColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); };
    char const* expl = "tex_resource_explosion_animation";
    TypeRow const rows[] = {
        {0, false, "", "sfx_resouce_block_falling", c(196, 8, 17), true, true, false, "tex_block_resource_fire",
         "fire_block.png", "tex_icon_resource_fire", "resource_icon_fire.png", "", 0.0f, "", expl, 1.4f, true},
        {1, false, "", "sfx_resouce_block_falling", c(0, 93, 255), true, true, false, "tex_block_resource_water",
         "water_block.png", "tex_icon_resource_water", "resource_icon_water.png", "", 0.0f, "", expl, 1.4f, true},
        {2, false, "", "sfx_resouce_block_falling", c(78, 177, 43), true, true, false, "tex_block_resource_earth",
         "earth_block.png", "tex_icon_resource_earth", "resource_icon_earth.png", "", 0.0f, "", expl, 1.4f, true},
        {3, false, "", "sfx_resouce_block_falling", c(208, 250, 249), true, true, false, "tex_block_resource_wind",
         "wind_block.png", "tex_icon_resource_wind", "resource_icon_wind.png", "", 0.0f, "", expl, 1.4f, true},
        {4, false, "", "sfx_resouce_block_falling", c(144, 57, 120), true, true, false, "tex_block_resource_shadow",
         "shadow_block.png", "tex_icon_resource_shadow", "resource_icon_shadow.png", "", 0.0f, "", expl, 1.4f, true},
        {5, false, "", "sfx_resouce_block_falling", black, true, true, false, "", "", "", "", "", 0.0f, "", expl, 1.4f,
         false},
        {6, true, "sfx_tool_block_bomb", "sfx_tool_block_falling", black, true, true, false, "tex_block_sorcerer",
         "wild_block_sorcerer_L1.png", "tex_icon_sorcerer", "tool_icon_sorcerer_L1.png", "tex_glow_sorcerer", 0.6f,
         "wild_block_glow_sorcerer.png", "tex_block_pop_sorcerer", 2.0f, true},
        {7, true, "sfx_tool_block_hammer2", "sfx_tool_block_falling", black, true, true, false, "tex_block_strategist",
         "wild_block_strategist_L1.png", "tex_icon_strategist", "tool_icon_strategist_L1.png", "tex_glow_strategist",
         2.0f, "wild_block_glow_strategist.png", "tex_block_pop_strategist", 2.0f, true},
        {8, true, "sfx_tool_block_hammer3", "sfx_tool_block_falling", black, true, true, false, "tex_block_illusionist",
         "wild_block_illusionist_L1.png", "tex_icon_illusionist", "tool_icon_illusionist_L1.png",
         "tex_glow_illusionist", 2.0f, "wild_block_glow_illusionist.png", expl, 1.4f, true},
        {9, true, "sfx_tool_block_compass", "sfx_tool_block_falling", black, true, true, false, "tex_block_dreameater",
         "wild_block_dreameater_L1.png", "tex_icon_tool_dreameater", "tool_icon_dreameater_L1.png",
         "tex_glow_dreameater", 2.0f, "wild_block_glow_dreameater.png", "tex_block_pop_dreameater", 2.0f, true},
        {10, true, "sfx_tool_block_joker", "sfx_tool_block_falling", black, true, true, false, "tex_block_alchemist",
         "wild_block_alchemist_L1.png", "tex_icon_alchemist", "tool_icon_alchemist_L1.png", "tex_glow_alchemist", 2.0f,
         "wild_block_glow_alchemist.png", expl, 1.4f, true},
        {11, true, "sfx_tool_block_clock", "sfx_tool_block_falling", black, true, true, false, "tex_block_timestopper",
         "wild_block_timestopper_L1.png", "tex_icon_timestopper", "tool_icon_timestopper_L1.png",
         "tex_glow_timestopper", 2.0f, "wild_block_glow_timestopper.png", "tex_block_pop_timestopper", 2.0f, true},
        {12, false, "", "sfx_elemental_block_falling", onColor::RED, true, true, false, "tex_block_elemental_fire",
         "elemental_block_fire.png", "tex_icon_elemental_fire", "resource_icon_fire.png", "tex_block_elemental_glow",
         2.0f, "elemental_block_glow.png", expl, 1.4f, false},
        {13, false, "", "sfx_elemental_block_falling", onColor::BLUE, true, true, false, "tex_block_elemental_water",
         "elemental_block_water.png", "tex_icon_elemental_water", "resource_icon_water.png", "tex_block_elemental_glow",
         2.0f, "elemental_block_glow.png", expl, 1.4f, false},
        {14, false, "", "sfx_elemental_block_falling", onColor::GREEN, true, true, false, "tex_block_elemental_earth",
         "elemental_block_earth.png", "tex_icon_elemental_earth", "resource_icon_earth.png", "tex_block_elemental_glow",
         2.0f, "elemental_block_glow.png", expl, 1.4f, false},
        {15, false, "", "sfx_elemental_block_falling", onColor::WHITE, true, true, false, "tex_block_elemental_wind",
         "elemental_block_wind.png", "tex_icon_elemental_wind", "resource_icon_wind.png", "tex_block_elemental_glow",
         2.0f, "elemental_block_glow.png", expl, 1.4f, false},
        {16, false, "", "sfx_elemental_block_falling", onColor(0.6f, 0.4f, 0.65f, 1.0f), true, true, false,
         "tex_block_elemental_shadow", "elemental_block_shadow.png", "tex_icon_elemental_shadow",
         "resource_icon_shadow.png", "tex_block_elemental_glow", 2.0f, "elemental_block_glow.png", expl, 1.4f, false},
        {17, false, "", "sfx_iron_block_falling", black, false, false, true, "tex_block_iron", "iron_block.png",
         "tex_icon_iron", "iron_icon.png", "", 0.0f, "", expl, 1.4f, false},
    };
    for (TypeRow const& row : rows) {
        SCOPED_TRACE(row.id);
        onPointer<BlockData const> t = type(row.id);
        EXPECT_EQ(t->isBlockWild(), row.wild);
        EXPECT_EQ(t->getBaseBlockValue(), 1);
        EXPECT_STREQ(t->getOnPoppedSoundName(), row.popped);
        EXPECT_STREQ(t->getOnLandedSoundName(), row.landed);
        onColor const& color = t->getAssociatedColor();
        EXPECT_EQ(color.r, row.color.r);
        EXPECT_EQ(color.g, row.color.g);
        EXPECT_EQ(color.b, row.color.b);
        EXPECT_EQ(color.a, row.color.a);
        EXPECT_EQ(t->canBeIncludedInMatches(), row.inMatches);
        EXPECT_EQ(t->canBeMovedByPlayer(), row.movable);
        EXPECT_EQ(t->shouldPopWhenNeighborPops(), row.popsWithNeighbour);
        EXPECT_EQ(t->getOrbAssetName(), "tex_generic_orb");
        EXPECT_EQ(bool(t->getPoppingAssetPack()), row.wild);

        BlockAnimationSet const* set = t->getAnimationSet();
        EXPECT_STREQ(t->getIdleDescriptor()->getAssetName(), row.idleAsset);
        EXPECT_EQ(t->getIdleDescriptor()->getNumFrames(), 1);
        EXPECT_FLOAT_EQ(t->getIdleDescriptor()->getDuration(), 0.6f);
        EXPECT_EQ(t->getIdleDescriptorScale(), 1.0f);
        // at() throws on an empty list, which the framework reports as a failure, where [0] would
        // be undefined.
        EXPECT_EQ(set->idleFilenamePerLevel.at(0), row.idleFile);
        EXPECT_STREQ(t->getResourceIconDescriptor()->getAssetName(), row.iconAsset);
        EXPECT_FLOAT_EQ(t->getResourceIconDescriptor()->getDuration(), 2.0f);
        EXPECT_EQ(set->iconFilenamePerLevel.at(0), row.iconFile);
        EXPECT_EQ(set->idleFilenamePerLevel.size(), row.wild ? 8u : 1u);
        EXPECT_EQ(set->iconFilenamePerLevel.size(), row.wild ? 8u : 1u);
        // The glow descriptor exists even for a type without a glow: it then has an empty name and
        // duration 0 but still one frame, so it is read without a null test.
        EXPECT_STREQ(set->mGlow->getAssetName(), row.glowAsset);
        EXPECT_FLOAT_EQ(set->mGlow->getDuration(), row.glowDuration);
        EXPECT_EQ(set->mGlow->getNumFrames(), 1);
        EXPECT_STREQ(set->mGlowFilename, row.glowFile);
        EXPECT_STREQ(t->getPoppingDescriptor()->getAssetName(), row.popAsset);
        EXPECT_EQ(t->getPoppingDescriptorScale(), row.popScale);
        // Buildup and loop come as a pair, both set or both null, so one column covers them.
        EXPECT_EQ(bool(t->getChainChargeBuildupDescriptor()), row.chainCharge);
        EXPECT_EQ(bool(t->getChainChargeLoopDescriptor()), row.chainCharge);
    }
    // Per-level pictures of a class type, levels 1 to 8.
    BlockAnimationSet const* timestopper = type(11)->getAnimationSet();
    EXPECT_EQ(timestopper->idleFilenamePerLevel.back(), "wild_block_timestopper_L8.png");
    EXPECT_EQ(timestopper->iconFilenamePerLevel.back(), "tool_icon_timestopper_L8.png");
    // File names count from 1 and the list from 0, so entry 3 is L4 just as the last of eight,
    // entry 7, is L8.
    EXPECT_EQ(type(6)->getAnimationSet()->iconFilenamePerLevel[3], "tool_icon_sorcerer_L4.png");
}

// Checks the descriptors' layout twice, against the numbers written here and against
// kSpriteSheetGrids, so a sheet whose grid changes must be changed in all three places. Afterwards
// it counts by pointer how many types share one descriptor.
TEST_F(CatalogueTest, SheetsMatchTheSharedGridTableAndAreShared)
{
    struct Sheet
    {
        onPointer<AnimationDescriptor const> descriptor;
        int rows, columns, frames;
        float duration;
        bool hold;
    };
    // In each row frames equals rows times columns, for example 4 * 3 = 12 for the buildup, so no
    // sheet has unused cells.
    Sheet const sheets[] = {
        {type(0)->getChainChargeBuildupDescriptor(), 4, 3, 12, 0.25f, true},
        {type(0)->getChainChargeLoopDescriptor(), 2, 5, 10, 0.75f, false},
        {type(0)->getPoppingDescriptor(), 6, 6, 36, 0.6f, false},
        {type(6)->getPoppingDescriptor(), 5, 5, 25, 0.83f, false},
        {type(7)->getPoppingDescriptor(), 5, 5, 25, 0.83f, false},
        {type(9)->getPoppingDescriptor(), 5, 5, 25, 0.83f, false},
        {type(11)->getPoppingDescriptor(), 5, 5, 25, 0.83f, false},
    };
    for (Sheet const& sheet : sheets) {
        SCOPED_TRACE(sheet.descriptor->getAssetName());
        EXPECT_EQ(sheet.descriptor->getNumRows(), sheet.rows);
        EXPECT_EQ(sheet.descriptor->getNumColumns(), sheet.columns);
        EXPECT_EQ(sheet.descriptor->getNumFrames(), sheet.frames);
        EXPECT_EQ(sheet.descriptor->getDuration(), sheet.duration);
        EXPECT_EQ(sheet.descriptor->isHoldingOnLastFrame(), sheet.hold);
        // Starts false so that a sheet missing from the table fails too, not just one with other
        // numbers. Names are compared with strcmp because equal texts may have different
        // addresses. Rows and columns are checked apart from frames, since 3 by 4 also makes 12.
        bool inTable = false;
        for (SpriteSheetGrid const& grid : kSpriteSheetGrids)
            if (std::strcmp(grid.assetName, sheet.descriptor->getAssetName()) == 0)
                inTable = grid.rows == sheet.rows && grid.columns == sheet.columns && grid.frames == sheet.frames;
        EXPECT_TRUE(inTable);
    }
    // One explosion serves fourteen types, one chain-charge pair eleven.
    int explosionUsers = 0;
    int chainUsers = 0;
    for (unsigned int id = 0; id < 18; ++id) {
        // Each comparison is a bool and adds 0 or 1. The four types with their own pop sheet, 6,
        // 7, 9 and 11, add nothing: 18 - 4 = 14.
        explosionUsers += type(id)->getPoppingDescriptor().get() == type(0)->getPoppingDescriptor().get();
        // Both halves must be the same objects as fire's. Empty, iron and the five elementals have
        // null handles here and fire's are not null, so they do not count: 18 - 7 = 11.
        chainUsers +=
            type(id)->getChainChargeBuildupDescriptor().get() == type(0)->getChainChargeBuildupDescriptor().get() &&
            type(id)->getChainChargeLoopDescriptor().get() == type(0)->getChainChargeLoopDescriptor().get();
    }
    EXPECT_EQ(explosionUsers, 14);
    EXPECT_EQ(chainUsers, 11);
    EXPECT_EQ(type(12)->getAnimationSet()->mGlow.get(), type(16)->getAnimationSet()->mGlow.get());
    EXPECT_EQ(type(0)->getAnimationSet()->mGlow.get(), type(17)->getAnimationSet()->mGlow.get());
}

TEST_F(CatalogueTest, InitializeAgainReplacesTheCatalogueAndShutdownClearsIt)
{
    // Kept across Initialize so that the old object stays allocated. Its address cannot be reused,
    // which makes the pointer comparison below a real proof that a new fire type was built.
    onPointer<BlockData const> oldFire = catalogue->getBlockWithID(0);
    BlockSetRepository::Initialize();
    EXPECT_NE(BlockSetRepository::Instance()->getBlockWithID(0).get(), oldFire.get());
    // A type handed out by the old catalogue stays valid while referenced.
    EXPECT_STREQ(oldFire->getUniqueName(), "fire");
    // One reference means that oldFire is the last holder: the old catalogue has let go of its
    // maps, lists and block sets.
    EXPECT_EQ(oldFire->GetRefCount(), 1);
    BlockSetRepository::Shutdown();
    EXPECT_EQ(BlockSetRepository::Instance(), nullptr);
}
