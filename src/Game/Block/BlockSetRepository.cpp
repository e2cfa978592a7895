/*
 * Builds the whole block catalogue in one go and then answers lookups from it. The constructor
 * first creates the types from the look tables, giving them shared animation descriptors and, for
 * the class types, an asset pack, and files them by id, by name and in group lists. The block sets
 * come second because they fetch their members from the id map. The lookups hand out pointers to
 * these same type objects, and they treat an unknown key differently: one answers with an empty
 * pointer, the other with the empty type.
 */
#include "Game/Block/BlockSetRepository.h"

#include "Assets/AssetPack.h"
#include "Audio/SoundEffect.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Sprite/SpriteSheetGrids.h"

#include <array>
#include <cassert>

BlockSetRepository* BlockSetRepository::s_UniqueInstance = nullptr;

void BlockSetRepository::Initialize()
{
    // Building comes first, so an exception in the constructor leaves the installed catalogue in
    // place. On the first call the delete acts on null, which does nothing. A raw pointer taken
    // from Instance() before a repeated call dangles after it.
    BlockSetRepository* fresh = new BlockSetRepository();
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void BlockSetRepository::Shutdown()
{
    delete s_UniqueInstance;
    // With the pointer cleared, a second call deletes null and Instance() returns null until the
    // next Initialize.
    s_UniqueInstance = nullptr;
}

BlockSetRepository::~BlockSetRepository() = default;

namespace {

using Descriptor = onPointer<AnimationDescriptor const>;

// A multi-frame sheet as the shared grid table lays it out, so the pictures and the code agree.
Descriptor sheetDescriptor(char const* fileName)
{
    // The name must be in the grid table: the assert checks this only in builds without NDEBUG,
    // and the statement after it reads through the pointer in either case.
    SpriteSheetGrid const* grid = findSpriteSheetGrid(fileName);
    assert(grid && "sheet missing from the grid table");
    return Descriptor(new AnimationDescriptor(grid->assetName, grid->rows, grid->columns, grid->frames, grid->duration,
                                              grid->holdOnLastFrame));
}

// Wraps a single picture as a descriptor, so that still and multi-frame looks fit the same
// parameters of BlockAnimationSet.
Descriptor stillDescriptor(char const* assetName, float duration)
{
    return Descriptor(new AnimationDescriptor(assetName, 1, duration, false));
}

constexpr float kIdleDuration = 0.6f;
constexpr float kIconDuration = 2.0f;
constexpr float kIdleScale = 1.0f;
constexpr float kExplosionScale = 1.4f;
// Goes with a class type's own pop sheet; types that pop with the shared explosion use
// kExplosionScale instead.
constexpr float kOwnPopScale = 2.0f;
constexpr int kBaseBlockValue = 1;

// Maps channels of 0 to 255 to 0 to 1 with full alpha. The casts come before the division because
// integer division would turn each channel below 255 into 0. Fire's red of 196 becomes about 0.77.
onColor color255(int r, int g, int b) { return onColor(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f); }

// Each picture has two names that must stay paired: the asset name goes into the animation
// descriptor, the file name into the animation set's file list.
struct ResourceLooks
{
    char const* name;
    char const* idleAsset;
    char const* idleFile;
    char const* iconAsset;
    char const* iconFile;
    int r, g, b;
};

// The row index becomes the type id, so moving a row renumbers types that the group lists and
// block sets pick by number.
constexpr std::array<ResourceLooks, 5> kResourceLooks{{
    {"fire", "tex_block_resource_fire", "fire_block.png", "tex_icon_resource_fire", "resource_icon_fire.png", 196, 8,
     17},
    {"water", "tex_block_resource_water", "water_block.png", "tex_icon_resource_water", "resource_icon_water.png", 0,
     93, 255},
    {"earth", "tex_block_resource_earth", "earth_block.png", "tex_icon_resource_earth", "resource_icon_earth.png", 78,
     177, 43},
    {"wind", "tex_block_resource_wind", "wind_block.png", "tex_icon_resource_wind", "resource_icon_wind.png", 208, 250,
     249},
    {"shadow", "tex_block_resource_shadow", "shadow_block.png", "tex_icon_resource_shadow", "resource_icon_shadow.png",
     144, 57, 120},
}};

// Whether an entry is a texture or a sound depends on the list that holds it, not on the entry.
// Texture file names carry their extension, sound file names do not.
struct PackEntry
{
    char const* assetName;
    char const* fileName;
    AssetPriority priority;
};

// There are no idle or icon file fields because those names are built from the type's name by
// levelFiles. Renaming a class therefore changes both its lookup key and the picture files it asks
// for.
struct ClassLooks
{
    char const* name;
    char const* idleAsset;
    char const* iconAsset;
    char const* glowAsset;
    char const* glowFile;
    float glowDuration;
    char const* ownPopFile; // null: the shared explosion
    char const* poppedSound;
    unsigned int packCapacity;
    std::vector<PackEntry> textures;
    std::vector<PackEntry> sounds;
};

// In the table below, high priority goes to a class's own pop sheet, if it has one, and to its
// popped sound; the rest of its pack is low.
constexpr AssetPriority P0 = kAssetPriorityHigh;
constexpr AssetPriority P1 = kAssetPriorityLow;

// In id order, sorcerer (6) to timestopper (11).
std::vector<ClassLooks> const& classLooks()
{
    // Built on the first call and kept until the program ends. Later calls return the same table,
    // so the reference stays valid.
    static std::vector<ClassLooks> const looks{
        {"sorcerer",
         "tex_block_sorcerer",
         "tex_icon_sorcerer",
         "tex_glow_sorcerer",
         "wild_block_glow_sorcerer.png",
         0.6f,
         "tool_pop_animation_sorcerer.png",
         "sfx_tool_block_bomb",
         6,
         {{"tex_block_pop_sorcerer", "tool_pop_animation_sorcerer.png", P0},
          {"tex_fx_pop_sorcerer_hud", "sorcerer_HUD_top.png", P1},
          {"tex_fx_pop_sorcerer_hud_bottom", "sorcerer_HUD_bottom.png", P1},
          {"tex_fx_sorcerer_flamesprite_wide", "sorcerer_flamesprite_wide.png", P1},
          {"tex_fx_pop_sorcerer_explosion", "sorcerer_explosion.png", P1}},
         {{"sfx_tool_block_bomb", "wild_block_coal", P0},
          {"sfx_sorcerer_start", "sorcerer_effect_start", P1},
          {"sfx_sorcerer_block1", "sorcerer_effect_block_1", P1},
          {"sfx_sorcerer_block2", "sorcerer_effect_block_2", P1},
          {"sfx_sorcerer_block3", "sorcerer_effect_block_3", P1}}},
        {"strategist",
         "tex_block_strategist",
         "tex_icon_strategist",
         "tex_glow_strategist",
         "wild_block_glow_strategist.png",
         2.0f,
         "tool_pop_animation_strategist.png",
         "sfx_tool_block_hammer2",
         8,
         {{"tex_block_pop_strategist", "tool_pop_animation_strategist.png", P0},
          {"tex_fx_pop_strategist_particle", "strategist_particle.png", P1},
          {"tex_fx_strategist_fire_glow", "fire_glow.png", P1},
          {"tex_fx_strategist_water_glow", "water_glow.png", P1},
          {"tex_fx_strategist_earth_glow", "earth_glow.png", P1},
          {"tex_fx_strategist_wind_glow", "wind_glow.png", P1},
          {"tex_fx_strategist_shadow_glow", "shadow_glow.png", P1}},
         {{"sfx_tool_block_hammer2", "wild_block_hammer_X2", P0},
          {"sfx_strategist_impact", "strategist_effect_impact", P1},
          {"sfx_strategist_mark", "strategist_effect_marking", P1}}},
        {"illusionist",
         "tex_block_illusionist",
         "tex_icon_illusionist",
         "tex_glow_illusionist",
         "wild_block_glow_illusionist.png",
         2.0f,
         nullptr,
         "sfx_tool_block_hammer3",
         6,
         {{"tex_fx_pop_illusionist_mote2", "illusionist_mote2.png", P1},
          {"tex_fx_pop_illusionist_ripple", "illusionist_ripple.png", P1},
          {"tex_fx_pop_illusionist_foreground", "illusionist_foreground.png", P1},
          {"tex_fx_pop_illusionist_background", "illusionist_background.png", P1},
          {"tex_fx_pop_illusionist_firefly", "illusionist_firefly.png", P1}},
         {{"sfx_tool_block_hammer3", "wild_block_hammer_X3", P0},
          {"sfx_illusionist_ripple", "illustionists_blocks_settle", P1}}},
        {"dreameater",
         "tex_block_dreameater",
         "tex_icon_tool_dreameater",
         "tex_glow_dreameater",
         "wild_block_glow_dreameater.png",
         2.0f,
         "tool_pop_animation_dreameater.png",
         "sfx_tool_block_compass",
         6,
         {{"tex_block_pop_dreameater", "tool_pop_animation_dreameater.png", P0},
          {"tex_fx_pop_dreameater_stasis", "dreameater_stasis.png", P1},
          {"tex_fx_pop_dreameater_transition", "dreameater_stasis_transition.png", P1},
          {"tex_fx_pop_dreameater_beam", "dreameater_beam.png", P1},
          {"tex_fx_pop_dreameater_cap", "dreameater_beam_cap.png", P1}},
         {{"sfx_tool_block_compass", "wild_block_skull", P0},
          {"sfx_dreameater_beam", "dreameater_energy_beam_out", P1}}},
        {"alchemist",
         "tex_block_alchemist",
         "tex_icon_alchemist",
         "tex_glow_alchemist",
         "wild_block_glow_alchemist.png",
         2.0f,
         nullptr,
         "sfx_tool_block_joker",
         6,
         {{"tex_fx_pop_alchemist_drop2", "alchemist_acid_drop_02.png", P1},
          {"tex_fx_pop_alchemist_hole", "alchemist_hole.png", P1},
          {"tex_fx_pop_alchemist_hole_border", "alchemist_holeborder.png", P1},
          {"tex_alchemist_orb", "alchemist_orb.png", P1},
          {"tex_alchemist_orb_blur", "alchemist_orb_blur.png", P1}},
         {{"sfx_tool_block_joker", "wild_block_potion", P0}, {"sfx_alchemist_dissolve", "alchemist_effect", P1}}},
        {"timestopper",
         "tex_block_timestopper",
         "tex_icon_timestopper",
         "tex_glow_timestopper",
         "wild_block_glow_timestopper.png",
         2.0f,
         "tool_pop_animation_timestopper.png",
         "sfx_tool_block_clock",
         3,
         {{"tex_block_pop_timestopper", "tool_pop_animation_timestopper.png", P0},
          {"tex_fx_pop_timestopper_whisp", "timestopper_whisp.png", P1}},
         {{"sfx_tool_block_clock", "wild_block_clock", P0},
          {"sfx_timestopper_start", "timestopper_effect", P1},
          {"sfx_timestopper_end", "timestopper_effect_end", P1}}},
    };
    return looks;
}

struct ElementalLooks
{
    char const* name;
    char const* idleAsset;
    char const* idleFile;
    char const* iconAsset;
    char const* iconFile;
    // Held as a pointer and read only when the types are built. A copy made while this table is
    // initialised could be taken too early, since C++ fixes no order between the static
    // initialisers of different source files.
    onColor const* color;
};

// Row order fixes the ids 12 to 16. The icon files are the same pictures the resource types use,
// registered under asset names of their own.
std::array<ElementalLooks, 5> const kElementalLooks{{
    {"fire_elemental", "tex_block_elemental_fire", "elemental_block_fire.png", "tex_icon_elemental_fire",
     "resource_icon_fire.png", &onColor::RED},
    {"water_elemental", "tex_block_elemental_water", "elemental_block_water.png", "tex_icon_elemental_water",
     "resource_icon_water.png", &onColor::BLUE},
    {"earth_elemental", "tex_block_elemental_earth", "elemental_block_earth.png", "tex_icon_elemental_earth",
     "resource_icon_earth.png", &onColor::GREEN},
    {"wind_elemental", "tex_block_elemental_wind", "elemental_block_wind.png", "tex_icon_elemental_wind",
     "resource_icon_wind.png", &onColor::WHITE},
    {"shadow_elemental", "tex_block_elemental_shadow", "elemental_block_shadow.png", "tex_icon_elemental_shadow",
     "resource_icon_shadow.png", &onColor::PURPLE},
}};

// One picture per level, levels 1 to 8: prefix, unique name, "_L", level, ".png".
std::vector<std::string> levelFiles(char const* prefix, char const* name)
{
    // The index in the result is the level minus one: for "wild_block_" and "sorcerer", entry 0 is
    // "wild_block_sorcerer_L1.png" and entry 7 ends in "_L8.png". Types without levels pass a list
    // of one file instead.
    std::vector<std::string> files;
    files.reserve(8);
    for (int level = 1; level <= 8; ++level)
        files.push_back(std::string(prefix) + name + "_L" + std::to_string(level) + ".png");
    return files;
}

} // namespace

BlockSetRepository::BlockSetRepository()
{
    // Must run before buildBlockSets, which looks its members up in the map filled here.
    buildBlockTypes();
    buildBlockSets();
    // The sound lists keep bare pointers, which is sound because string literals live as long as
    // the program.
    mResourceBlockPopSounds.reserve(5);
    for (char const* sound : {"sfx_standard_block_pop_1", "sfx_standard_block_pop_2", "sfx_standard_block_pop_3",
                              "sfx_standard_block_pop_4", "sfx_standard_block_pop_5"})
        mResourceBlockPopSounds.push_back(sound);
    mAlchemyBlockPopSounds.reserve(3);
    for (char const* sound : {"sfx_elemental_block_pop_1", "sfx_elemental_block_pop_2", "sfx_elemental_block_pop_3"})
        mAlchemyBlockPopSounds.push_back(sound);
}

void BlockSetRepository::buildBlockTypes()
{
    // The first seventeen types share these rule flags; iron has its own.
    bool const canBeIncludedInMatches = true;
    bool const canBeMovedByPlayer = true;
    bool const shouldPopWhenNeighborPops = false;

    // A type's position here must equal its id, because the group lists at the end pick by index.
    // The add calls therefore have to stay in id order, 0 to 17, without gaps.
    std::vector<onPointer<BlockData const>> byId;
    byId.reserve(18);
    auto add = [&byId](BlockData* type) { byId.push_back(onPointer<BlockData const>(type)); };
    using Set = onPointer<BlockAnimationSet const>;

    // Shared by several types; each made once, before its first user.
    Descriptor const chainChargeBuildup = sheetDescriptor("block_chain_charge_buildup.png");
    Descriptor const chainChargeLoop = sheetDescriptor("block_chain_charge_loop.png");
    Descriptor const explosion = sheetDescriptor("color_typed_explosion.png");
    // Types without a glow share this descriptor, so the glow argument is a real object in each
    // set, unlike the chain-charge arguments, which are null for some types.
    Descriptor const emptyGlow(new AnimationDescriptor("", 1, 1, 1, 0.0f, false));

    // 0 to 4: resource types.
    for (std::size_t i = 0; i < kResourceLooks.size(); ++i) {
        ResourceLooks const& looks = kResourceLooks[i];
        Set set(new BlockAnimationSet(stillDescriptor(looks.idleAsset, kIdleDuration), {looks.idleFile}, kIdleScale,
                                      explosion, kExplosionScale, stillDescriptor(looks.iconAsset, kIconDuration),
                                      {looks.iconFile}, emptyGlow, "", chainChargeBuildup, chainChargeLoop));
        // The null at the end is the asset pack, which only the class types have.
        add(new BlockData(int(i), looks.name, kBaseBlockValue, false, set, "", "sfx_resouce_block_falling",
                          color255(looks.r, looks.g, looks.b), canBeIncludedInMatches, canBeMovedByPlayer,
                          shouldPopWhenNeighborPops, nullptr));
    }

    // 5: the empty cell content.
    {
        Set set(new BlockAnimationSet(stillDescriptor("", kIdleDuration), {""}, kIdleScale, explosion, kExplosionScale,
                                      stillDescriptor("", kIconDuration), {""}, emptyGlow, "", nullptr, nullptr));
        // The empty type has the same rule flags as an ordinary block, so the flags alone do not
        // tell it apart; compare the type or its id.
        add(new BlockData(5, "empty", kBaseBlockValue, false, set, "", "sfx_resouce_block_falling", onColor::BLACK,
                          canBeIncludedInMatches, canBeMovedByPlayer, shouldPopWhenNeighborPops, nullptr));
    }

    // 6 to 11: class (wild) types.
    int classId = 6;
    // The counter and the table advance together: sorcerer takes 6 and timestopper 11.
    for (ClassLooks const& looks : classLooks()) {
        // One pack per class, filled completely before the type that receives it is made.
        onPointer<AssetPack> pack(new AssetPack(looks.packCapacity));
        for (PackEntry const& entry : looks.textures)
            pack->add<Texture2D>(entry.assetName, entry.fileName, entry.priority);
        for (PackEntry const& entry : looks.sounds)
            pack->add<SoundEffect>(entry.assetName, entry.fileName, entry.priority);
        // One test picks both the sheet and its scale, so the two cannot drift apart. Strategist
        // gets its own sheet at 2.0; illusionist and alchemist have a null file and get the shared
        // explosion at 1.4. The conditional also keeps that null from reaching the grid lookup.
        bool const ownPop = looks.ownPopFile != nullptr;
        Set set(new BlockAnimationSet(
            stillDescriptor(looks.idleAsset, kIdleDuration), levelFiles("wild_block_", looks.name), kIdleScale,
            ownPop ? sheetDescriptor(looks.ownPopFile) : explosion, ownPop ? kOwnPopScale : kExplosionScale,
            stillDescriptor(looks.iconAsset, kIconDuration), levelFiles("tool_icon_", looks.name),
            stillDescriptor(looks.glowAsset, looks.glowDuration), looks.glowFile, chainChargeBuildup, chainChargeLoop));
        add(new BlockData(classId++, looks.name, kBaseBlockValue, true, set, looks.poppedSound,
                          "sfx_tool_block_falling", onColor::BLACK, canBeIncludedInMatches, canBeMovedByPlayer,
                          shouldPopWhenNeighborPops, pack));
    }

    // 12 to 16: the alchemy mode's elemental types.
    Descriptor const elementalGlow = stillDescriptor("tex_block_elemental_glow", 2.0f);
    int elementalId = 12;
    for (ElementalLooks const& looks : kElementalLooks) {
        // The two nulls at the end mean no chain-charge animations, as for the empty type and
        // iron.
        Set set(new BlockAnimationSet(stillDescriptor(looks.idleAsset, kIdleDuration), {looks.idleFile}, kIdleScale,
                                      explosion, kExplosionScale, stillDescriptor(looks.iconAsset, kIconDuration),
                                      {looks.iconFile}, elementalGlow, "elemental_block_glow.png", nullptr, nullptr));
        add(new BlockData(elementalId++, looks.name, kBaseBlockValue, false, set, "", "sfx_elemental_block_falling",
                          *looks.color, canBeIncludedInMatches, canBeMovedByPlayer, shouldPopWhenNeighborPops,
                          nullptr));
    }

    // 17: iron.
    {
        Set set(new BlockAnimationSet(stillDescriptor("tex_block_iron", kIdleDuration), {"iron_block.png"}, kIdleScale,
                                      explosion, kExplosionScale, stillDescriptor("tex_icon_iron", kIconDuration),
                                      {"iron_icon.png"}, emptyGlow, "", nullptr, nullptr));
        // These flags are the reverse of the shared ones: iron joins no matches, the player cannot
        // move it, and it pops when a neighbour pops.
        add(new BlockData(17, "iron", kBaseBlockValue, false, set, "", "sfx_iron_block_falling", onColor::BLACK, false,
                          false, true, nullptr));
    }

    // This order is not id order, so an index into the list says nothing about the id: index 0 is
    // type 9 and index 5 is type 6.
    mWildBlocks = {byId[9], byId[10], byId[11], byId[7], byId[8], byId[6]};
    mResourceBlocks = {byId[0], byId[1], byId[2], byId[3], byId[4]};
    mElementalBlocks = {byId[12], byId[13], byId[14], byId[15], byId[16]};
    mEmptyBlock = byId[5];
    mIronBlock = byId[17];
    // Ids and names must be unique. emplace keeps an entry that already exists, so a duplicate
    // would be left out of that map without any error, and a duplicate id would also lower
    // getNumBlockTypes.
    for (auto const& type : byId) {
        mBlocksById.emplace(static_cast<unsigned int>(type->getUniqueBlockTypeIdentifier()), type);
        mBlocksByName.emplace(type->getUniqueName(), type);
    }
}

void BlockSetRepository::buildBlockSets()
{
    // at() throws for an id that is not in the map, so a wrong number stops the build here instead
    // of putting an empty pointer into a set.
    auto byId = [this](unsigned int id) { return mBlocksById.at(id); };
    std::vector<onPointer<BlockData const>> const toolMembers{byId(0), byId(1), byId(2), byId(3),  byId(4),  byId(6),
                                                              byId(7), byId(8), byId(9), byId(10), byId(11), byId(5)};
    // Paired with the members by position, twelve of each: 1 for the five resource types, 0 for
    // the six class types and the empty type. Position is not id here, since the empty type comes
    // last: position 5 is type 6 and position 11 is type 5. A new member needs its frequency at
    // the same position.
    std::vector<float> const toolFrequencies{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Mining and smithing start out equal but are separate objects, so changing one mode's set
    // through its getter's pointer leaves the other mode alone.
    mMiningBlockSet = new BlockSetWithFrequencies(toolMembers, toolFrequencies);
    mSmithingBlockSet = new BlockSetWithFrequencies(toolMembers, toolFrequencies);
    // The same pattern for the elemental types, with the empty type last at 0. Iron belongs to
    // none of the three sets.
    mAlchemyBlockSet = new BlockSetWithFrequencies({byId(12), byId(13), byId(14), byId(15), byId(16), byId(5)},
                                                   {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f});
}

onPointer<BlockData const> BlockSetRepository::getBlockWithID(unsigned int typeId)
{
    // find is used because operator[] would insert an empty pointer for an unknown id, which would
    // then count as a type in getNumBlockTypes.
    auto found = mBlocksById.find(typeId);
    return found == mBlocksById.end() ? onPointer<BlockData const>() : found->second;
}

onPointer<BlockData const> BlockSetRepository::getBlockWithName(std::string const& uniqueName)
{
    auto found = mBlocksByName.find(uniqueName);
    // A caller cannot tell a misspelt name from a request for "empty", since both yield the same
    // type.
    return found == mBlocksByName.end() ? mEmptyBlock : found->second;
}
