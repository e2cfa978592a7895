// What each game mode's asset pack gets from the catalogue's fillers, and the class types'
// popping packs, checked by queueing them on a real asset repository.
#include "BlocksTestSupport.h"

#include "Audio/SoundEffect.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "MasterySupport.h"

namespace {

// Each expected row carries one of these as its asset type, so an asset queued under the right
// name and file but as the wrong class can be told apart.
std::type_index const kTexture = typeid(Texture2D);
std::type_index const kSound = typeid(SoundEffect);

// The icon's asset name is stored whole because it can't be built from the class name: the
// dreameater's has an extra "tool_" in it, while the other five are "tex_icon_" plus the name.
struct ClassNames
{
    char const* name;
    char const* iconAsset;
};
// The order here is not the id order. In ClassPoppingPacks ids 6 to 11 are sorcerer, strategist,
// illusionist, dreameater, alchemist and timestopper, so an index into this table must not be used
// as an id offset.
ClassNames const kClasses[] = {{"dreameater", "tex_icon_tool_dreameater"}, {"alchemist", "tex_icon_alchemist"},
                               {"timestopper", "tex_icon_timestopper"},    {"strategist", "tex_icon_strategist"},
                               {"illusionist", "tex_icon_illusionist"},    {"sorcerer", "tex_icon_sorcerer"}};

// Idle, icon and glow of each class type at a level (1 to 8), then the landed sound.
std::vector<ExpectedAsset> toolAssets(int level, bool withLowPriority)
{
    // Three textures for each of six classes make 18 rows; the low-priority sound makes 19.
    std::vector<ExpectedAsset> assets;
    for (ClassNames const& c : kClasses) {
        // A std::string copy is needed for the joins below, since a literal and a char pointer
        // can't be added.
        std::string const name = c.name;
        // Only the idle picture and the icon depend on the level, as in
        // "wild_block_sorcerer_L3.png". The glow has one file for all levels and so leaves the
        // suffix out.
        std::string const suffix = "_L" + std::to_string(level) + ".png";
        assets.push_back({"tex_block_" + name, "wild_block_" + name + suffix, kTexture});
        assets.push_back({c.iconAsset, "tool_icon_" + name + suffix, kTexture});
        assets.push_back({"tex_glow_" + name, "wild_block_glow_" + name + ".png", kTexture});
    }
    if (withLowPriority)
        assets.push_back({"sfx_tool_block_falling", "drop_wild_block", kSound});
    return assets;
}

// Returns 15 rows, three for each of the five elements, or 24 when the nine low-priority rows are
// wanted too. The low-priority form contains the other one, because loading everything includes
// what loads first.
std::vector<ExpectedAsset> resourceAssets(bool withLowPriority)
{
    std::vector<ExpectedAsset> assets;
    for (std::string element : {"fire", "water", "earth", "wind", "shadow"}) {
        assets.push_back({"tex_block_resource_" + element, element + "_block.png", kTexture});
        assets.push_back({"tex_icon_resource_" + element, "resource_icon_" + element + ".png", kTexture});
        assets.push_back({"", "", kTexture});
    }
    // Leaving here keeps the shared rows in one place: both forms are built by the same loop and
    // differ only in what is appended after it.
    if (!withLowPriority)
        return assets;
    std::vector<ExpectedAsset> const low{
        {"tex_resource_icon_pulse_top", "resource_icon_pulse_top", kTexture},
        {"tex_block_chain_charge_buildup", "block_chain_charge_buildup.png", kTexture},
        {"tex_block_chain_charge_loop", "block_chain_charge_loop.png", kTexture},
        {"sfx_resouce_block_falling", "metal_block_falling", kSound},
        {"sfx_standard_block_pop_1", "standard block pop_1", kSound},
        {"sfx_standard_block_pop_2", "standard block pop_2", kSound},
        {"sfx_standard_block_pop_3", "standard block pop_3", kSound},
        {"sfx_standard_block_pop_4", "standard block pop_4", kSound},
        {"sfx_standard_block_pop_5", "standard block pop_5", kSound},
    };
    assets.insert(assets.end(), low.begin(), low.end());
    return assets;
}

// One row at priority 0 and two more at low priority, three in all. The Tower test uses this list
// as well as the Mine and Smith test, so a change here affects both.
std::vector<ExpectedAsset> supportingAssets(bool withLowPriority)
{
    std::vector<ExpectedAsset> assets{{"tex_pop_particle_orb", "dot_particle.png", kTexture}};
    if (withLowPriority) {
        assets.push_back({"tex_resource_explosion_animation", "color_typed_explosion.png", kTexture});
        assets.push_back({"sfx_metal_block_rotating", "blocks_rotating", kSound});
    }
    return assets;
}

// Appends the parts in the order given and keeps repeated rows; nothing is sorted or merged. The
// parts are copied, because the elements of an initializer list are const and can't be moved from.
std::vector<ExpectedAsset> joined(std::initializer_list<std::vector<ExpectedAsset>> parts)
{
    std::vector<ExpectedAsset> all;
    for (auto const& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

// The Mine and the Smith: resource, tool and supporting fillers, as their factories call them.
TEST_F(CatalogueTest, MineAndSmithPackWithoutLocalCharacter)
{
    // One pack is handed to all three fillers in turn. Each adds to what is already there, which
    // is why the size checks below are running totals.
    AssetPack pack;
    catalogue->addResourceBlockAssets(pack);
    EXPECT_EQ(pack.size(), 24u); // 3 textures per resource type at priority 0, then 9 at priority 1
    catalogue->addToolBlockAssets(pack);
    catalogue->addSupportingBlockAssets(pack);
    // 24 resource entries, then 19 for the tools (6 x 3 textures and a sound) and 3 supporting
    // ones: 24 + 19 + 3 = 46.
    EXPECT_EQ(pack.size(), 46u);
    // With true only the priority-0 entries are expected, 15 + 18 + 1 = 34 rows; with false, in
    // the next check, all 46. No local character has been set up in this test, and the tool
    // pictures expected are those of level 1.
    expectQueuedSlots(pack, true, joined({resourceAssets(false), toolAssets(1, false), supportingAssets(false)}));
    expectQueuedSlots(pack, false, joined({resourceAssets(true), toolAssets(1, true), supportingAssets(true)}));
}

// The Tower: elemental and supporting fillers; the elemental glow comes once per type.
TEST_F(CatalogueTest, TowerPack)
{
    AssetPack pack;
    catalogue->addElementalBlockAssets(pack);
    // Five types with three textures each, the shared glow counted every time, plus seven
    // low-priority entries: 5 x 3 + 7 = 22.
    EXPECT_EQ(pack.size(), 22u);
    catalogue->addSupportingBlockAssets(pack);
    std::vector<ExpectedAsset> priorityZero;
    for (std::string element : {"fire", "water", "earth", "wind", "shadow"}) {
        priorityZero.push_back({"tex_block_elemental_" + element, "elemental_block_" + element + ".png", kTexture});
        priorityZero.push_back({"tex_icon_elemental_" + element, "resource_icon_" + element + ".png", kTexture});
    }
    // Added after the loop so that the expected list names the glow once, although the pack holds
    // it five times. The priority-0 list is therefore 5 x 2 + 1 = 11 rows, not 15.
    priorityZero.push_back({"tex_block_elemental_glow", "elemental_block_glow.png", kTexture});
    std::vector<ExpectedAsset> const low{
        {"tex_resource_icon_pulse_top", "resource_icon_pulse_top", kTexture},
        {"tex_block_chain_charge_buildup", "block_chain_charge_buildup.png", kTexture},
        {"tex_block_chain_charge_loop", "block_chain_charge_loop.png", kTexture},
        {"sfx_elemental_block_falling", "elemental_block_falling", kSound},
        {"sfx_elemental_block_pop_1", "elemental_block_pop_1", kSound},
        {"sfx_elemental_block_pop_2", "elemental_block_pop_2", kSound},
        {"sfx_elemental_block_pop_3", "elemental_block_pop_3", kSound},
    };
    expectQueuedSlots(pack, true, joined({priorityZero, supportingAssets(false)}));
    expectQueuedSlots(pack, false, joined({priorityZero, low, supportingAssets(true)}));
}

// The class pictures follow the local character's level; a level past the eighth picture takes
// the eighth instead of reading past the list.
TEST_F(CatalogueTest, ToolPicturesFollowTheLocalLevel)
{
    masterytest::start();
    AccountRepository::Initialize();
    // Collects the awards for ids 6 to 11, the six class types, so that every restore below can
    // hand the character the same full set.
    std::vector<onPointer<IInventoryItem const>> owned;
    for (unsigned int id = 6; id <= 11; ++id)
        for (auto const& award : masterytest::addMastery(id, 12))
            owned.push_back(award);
    onPointer<CharacterDescriptor> character = masterytest::newCharacter();
    // The account is given this same character object, so the levels restored into it in the loop
    // are the ones the catalogue finds through the local account.
    AccountRepository::Instance()->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(character)));
    struct Case
    {
        int groupLevel;
        int pictureLevel;
    };
    // The stored level is groupLevel + 1, and the picture is that value capped at 8: 2 gives 3, 7
    // gives 8 (the last picture reached exactly), and 11 gives 12, which is cut to 8.
    for (Case const c : {Case{2, 3}, Case{7, 8}, Case{11, 8}}) {
        // All six groups get the same level, because toolAssets takes a single level for all the
        // classes. Mixed levels would need an expected list built per class.
        std::map<unsigned int, unsigned int> levels;
        for (unsigned int group = 0; group < 6; ++group)
            levels[group] = static_cast<unsigned int>(c.groupLevel + 1);
        masterytest::restore(*character, levels, owned);
        // A new pack for each case: the filler appends, so a reused one would still hold the
        // pictures of the level before.
        AssetPack pack;
        catalogue->addToolBlockAssets(pack);
        expectQueuedSlots(pack, true, toolAssets(c.pictureLevel, false));
    }
}

TEST_F(CatalogueTest, ClassPoppingPacks)
{
    // The two lists are kept apart because they are checked both alone and joined. In priorityZero
    // the pop sound must be the last row, since the check against the type's own sound name reads
    // back(). Ids 8 and 10 have that sound as their only priority-0 row.
    struct PackCase
    {
        unsigned int id;
        std::vector<ExpectedAsset> priorityZero;
        std::vector<ExpectedAsset> priorityOne;
    };
    PackCase const cases[] = {
        {6,
         {{"tex_block_pop_sorcerer", "tool_pop_animation_sorcerer.png", kTexture},
          {"sfx_tool_block_bomb", "wild_block_coal", kSound}},
         {{"tex_fx_pop_sorcerer_hud", "sorcerer_HUD_top.png", kTexture},
          {"tex_fx_pop_sorcerer_hud_bottom", "sorcerer_HUD_bottom.png", kTexture},
          {"tex_fx_sorcerer_flamesprite_wide", "sorcerer_flamesprite_wide.png", kTexture},
          {"tex_fx_pop_sorcerer_explosion", "sorcerer_explosion.png", kTexture},
          {"sfx_sorcerer_start", "sorcerer_effect_start", kSound},
          {"sfx_sorcerer_block1", "sorcerer_effect_block_1", kSound},
          {"sfx_sorcerer_block2", "sorcerer_effect_block_2", kSound},
          {"sfx_sorcerer_block3", "sorcerer_effect_block_3", kSound}}},
        {7,
         {{"tex_block_pop_strategist", "tool_pop_animation_strategist.png", kTexture},
          {"sfx_tool_block_hammer2", "wild_block_hammer_X2", kSound}},
         {{"tex_fx_pop_strategist_particle", "strategist_particle.png", kTexture},
          {"tex_fx_strategist_fire_glow", "fire_glow.png", kTexture},
          {"tex_fx_strategist_water_glow", "water_glow.png", kTexture},
          {"tex_fx_strategist_earth_glow", "earth_glow.png", kTexture},
          {"tex_fx_strategist_wind_glow", "wind_glow.png", kTexture},
          {"tex_fx_strategist_shadow_glow", "shadow_glow.png", kTexture},
          {"sfx_strategist_impact", "strategist_effect_impact", kSound},
          {"sfx_strategist_mark", "strategist_effect_marking", kSound}}},
        {8,
         {{"sfx_tool_block_hammer3", "wild_block_hammer_X3", kSound}},
         {{"tex_fx_pop_illusionist_mote2", "illusionist_mote2.png", kTexture},
          {"tex_fx_pop_illusionist_ripple", "illusionist_ripple.png", kTexture},
          {"tex_fx_pop_illusionist_foreground", "illusionist_foreground.png", kTexture},
          {"tex_fx_pop_illusionist_background", "illusionist_background.png", kTexture},
          {"tex_fx_pop_illusionist_firefly", "illusionist_firefly.png", kTexture},
          {"sfx_illusionist_ripple", "illustionists_blocks_settle", kSound}}},
        {9,
         {{"tex_block_pop_dreameater", "tool_pop_animation_dreameater.png", kTexture},
          {"sfx_tool_block_compass", "wild_block_skull", kSound}},
         {{"tex_fx_pop_dreameater_stasis", "dreameater_stasis.png", kTexture},
          {"tex_fx_pop_dreameater_transition", "dreameater_stasis_transition.png", kTexture},
          {"tex_fx_pop_dreameater_beam", "dreameater_beam.png", kTexture},
          {"tex_fx_pop_dreameater_cap", "dreameater_beam_cap.png", kTexture},
          {"sfx_dreameater_beam", "dreameater_energy_beam_out", kSound}}},
        {10,
         {{"sfx_tool_block_joker", "wild_block_potion", kSound}},
         {{"tex_fx_pop_alchemist_drop2", "alchemist_acid_drop_02.png", kTexture},
          {"tex_fx_pop_alchemist_hole", "alchemist_hole.png", kTexture},
          {"tex_fx_pop_alchemist_hole_border", "alchemist_holeborder.png", kTexture},
          {"tex_alchemist_orb", "alchemist_orb.png", kTexture},
          {"tex_alchemist_orb_blur", "alchemist_orb_blur.png", kTexture},
          {"sfx_alchemist_dissolve", "alchemist_effect", kSound}}},
        {11,
         {{"tex_block_pop_timestopper", "tool_pop_animation_timestopper.png", kTexture},
          {"sfx_tool_block_clock", "wild_block_clock", kSound}},
         {{"tex_fx_pop_timestopper_whisp", "timestopper_whisp.png", kTexture},
          {"sfx_timestopper_start", "timestopper_effect", kSound},
          {"sfx_timestopper_end", "timestopper_effect_end", kSound}}},
    };
    for (PackCase const& c : cases) {
        // All cases run through the same assertions, so the id in the trace is what tells which
        // type failed.
        SCOPED_TRACE(c.id);
        onPointer<AssetPack> pack = type(c.id)->getPoppingAssetPack();
        // Must be an ASSERT: the pack is dereferenced next. A missing one ends the whole test, and
        // the remaining ids are not checked.
        ASSERT_TRUE(pack);
        // Compares the pack's own entry count, before any queueing, so an entry added to a pack
        // without a row here shows up. For id 6 it is 2 + 8 = 10.
        EXPECT_EQ(pack->size(), c.priorityZero.size() + c.priorityOne.size());
        expectQueuedSlots(*pack, true, c.priorityZero);
        expectQueuedSlots(*pack, false, joined({c.priorityZero, c.priorityOne}));
        // The pack's priority-0 sound is the type's own pop sound.
        EXPECT_EQ(c.priorityZero.back().assetName, type(c.id)->getOnPoppedSoundName());
    }
    // Types without a pack queue nothing.
    AssetRepository::Initialize();
    // These ids lie on both sides of the class range 6 to 11. Passing false asks for every
    // priority, so the zero below covers low-priority assets too.
    for (unsigned int id : {0u, 5u, 12u, 17u})
        type(id)->queueLoadPoppingAssets(false);
    EXPECT_EQ(AssetRepository::Instance()->getNumRegisteredAssets(), 0u);
    type(11)->queueLoadPoppingAssets(true);
    // The count starts from the zero just checked. Type 11 has five entries, but true queues only
    // its priority-0 texture and sound, leaving the other three out.
    EXPECT_EQ(AssetRepository::Instance()->getNumRegisteredAssets(), 2u);
}
