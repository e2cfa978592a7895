// The asset fillers of the game modes.
#include "Game/Block/BlockSetRepository.h"

#include "Assets/AssetPack.h"
#include "Audio/SoundEffect.h"
#include "Graphics/OpenGL/Texture2D.h"

#include <cassert>

// Each picture is filed under the asset name its animation set gives, so other code can ask for
// one name whatever the level is, and only the file behind the name changes. The levels are read
// during this call, so a later level change does not alter what was already added. Idle, icon and
// glow are tested one by one, so a type may have one and lack the others.
void BlockSetRepository::addBlocksToAssetPack(std::vector<onPointer<BlockData const>> const& blocks, AssetPack& pack)
{
    for (auto const& type : blocks) {
        // The idle and icon pictures of the local character's level go under the type's fixed
        // asset names. A level past the last picture takes the last one.
        int const blockLevel = type->getBlockLevel();
        BlockAnimationSet const* animSet = type->getAnimationSet();
        assert(animSet && "animSet");
        // The assert stops a debug build; with NDEBUG set, the type is skipped here and the rest
        // are still added.
        if (!animSet)
            continue;
        // The list is tested for emptiness before the clamp, because an empty list has no last
        // picture to fall back on and the index would reach outside it.
        if (animSet->mIdle && !animSet->idleFilenamePerLevel.empty()) {
            unsigned int const index = BlockData::clampLevelIndex(blockLevel, animSet->idleFilenamePerLevel.size());
            pack.add<Texture2D>(animSet->mIdle->getAssetName(), animSet->idleFilenamePerLevel[index].c_str(),
                                kAssetPriorityHigh);
        }
        if (animSet->mResourceIcon && !animSet->iconFilenamePerLevel.empty()) {
            unsigned int const index = BlockData::clampLevelIndex(blockLevel, animSet->iconFilenamePerLevel.size());
            pack.add<Texture2D>(animSet->mResourceIcon->getAssetName(), animSet->iconFilenamePerLevel[index].c_str(),
                                kAssetPriorityHigh);
        }
        // The glow has a single file for all levels, so no index is needed.
        if (animSet->mGlow)
            pack.add<Texture2D>(animSet->mGlow->getAssetName(), animSet->mGlowFilename, kAssetPriorityHigh);
    }
}

void BlockSetRepository::addToolBlockAssets(AssetPack& pack)
{
    addBlocksToAssetPack(mWildBlocks, pack);
    // The first string is the name the sound is looked up by and the second is the file it comes
    // from, so the two need not match.
    pack.add<SoundEffect>("sfx_tool_block_falling", "drop_wild_block", kAssetPriorityLow);
}

namespace {

// The chain-charge and icon pulse pictures that resource and elemental boards both use.
void addChainChargeTextures(AssetPack& pack)
{
    pack.add<Texture2D>("tex_resource_icon_pulse_top", "resource_icon_pulse_top", kAssetPriorityLow);
    pack.add<Texture2D>("tex_block_chain_charge_buildup", "block_chain_charge_buildup.png", kAssetPriorityLow);
    pack.add<Texture2D>("tex_block_chain_charge_loop", "block_chain_charge_loop.png", kAssetPriorityLow);
}

} // namespace

void BlockSetRepository::addResourceBlockAssets(AssetPack& pack)
{
    addBlocksToAssetPack(mResourceBlocks, pack);
    // Elemental boards add the same three pictures, so a pack filled by both methods is handed
    // them twice under the same names.
    addChainChargeTextures(pack);
    pack.add<SoundEffect>("sfx_resouce_block_falling", "metal_block_falling", kAssetPriorityLow);
    pack.add<SoundEffect>("sfx_standard_block_pop_1", "standard block pop_1", kAssetPriorityLow);
    pack.add<SoundEffect>("sfx_standard_block_pop_2", "standard block pop_2", kAssetPriorityLow);
    pack.add<SoundEffect>("sfx_standard_block_pop_3", "standard block pop_3", kAssetPriorityLow);
    pack.add<SoundEffect>("sfx_standard_block_pop_4", "standard block pop_4", kAssetPriorityLow);
    pack.add<SoundEffect>("sfx_standard_block_pop_5", "standard block pop_5", kAssetPriorityLow);
}

void BlockSetRepository::addElementalBlockAssets(AssetPack& pack)
{
    addBlocksToAssetPack(mElementalBlocks, pack);
    addChainChargeTextures(pack);
    pack.add<SoundEffect>("sfx_elemental_block_falling", "elemental_block_falling", kAssetPriorityLow);
    pack.add<SoundEffect>("sfx_elemental_block_pop_1", "elemental_block_pop_1", kAssetPriorityLow);
    pack.add<SoundEffect>("sfx_elemental_block_pop_2", "elemental_block_pop_2", kAssetPriorityLow);
    pack.add<SoundEffect>("sfx_elemental_block_pop_3", "elemental_block_pop_3", kAssetPriorityLow);
}

// Takes nothing from the block lists, so it adds the same three assets whatever types or levels
// are in play.
void BlockSetRepository::addSupportingBlockAssets(AssetPack& pack)
{
    pack.add<Texture2D>("tex_pop_particle_orb", "dot_particle.png", kAssetPriorityHigh);
    pack.add<Texture2D>("tex_resource_explosion_animation", "color_typed_explosion.png", kAssetPriorityLow);
    pack.add<SoundEffect>("sfx_metal_block_rotating", "blocks_rotating", kAssetPriorityLow);
}
