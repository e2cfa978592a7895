/*
 * Builds a Smith game from a parameter pack: it first checks the pack, the blueprint and the
 * weapon ids, and only then queues assets, starts the music and wires policies, view and model
 * into one component container. The turn policy is created inside a callback handed to
 * makeSmithPolicySet, because it needs the score policy passed to that callback. The code after
 * that call therefore relies on the callback having run.
 */
#include "Game/BlockGame/Smithing/SmithingGameState.h"

#include "Assets/AssetPack.h"
#include "Assets/AssetRepository.h"
#include "Audio/AQWrapper.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameModePolicySets.h"
#include "Game/BlockGame/Policies/IncreaseFromBottomOverTimeRefresPolicy.h"
#include "Game/BlockGame/Policies/TimeAndTopOptionsGameOver.h"
#include "Game/BlockGame/Smithing/SmithAccount.h"
#include "Game/BlockGame/Smithing/SmithingGameTurnPolicy.h"
#include "Game/BlockGame/Smithing/SmithingGameView.h"
#include "Game/BlockGame/Smithing/SmithingStateParameters.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "Game/Blueprint.h"
#include "Game/Character/CharacterTraits.h"
#include "Game/InGameMenu/Smithing/DialogTypeSmithingChooseTool.h"
#include "GameComponent/ComponentContainer.h"
#include "Graphics/Sprite/AnimationDescriptor.h"
#include "Host/Foundation/Log.h"

#include <algorithm>

namespace {

// Collects everything in one pack and queues it with a single call at the end. The names given
// here are the keys for later lookups: createSmithingGameState asks for tex_hud_background,
// tex_hud_border and sfx_choose_tool, and names tex_icon_timer in the timer animation, so a key
// must change in both places.
void queueSmithingAssets()
{
    AssetRepository* assets = AssetRepository::Instance();
    BlockSetRepository* blocks = BlockSetRepository::Instance();
    if (!assets || !blocks)
        return;
    onPointer<AssetPack> pack(new AssetPack());
    pack->add<Texture2D>("tex_hud_background", "hud_background_smithing.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_hud_border", "hud_border_smithing.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_icon_timer", "icon_timer.png", kAssetPriorityHigh);
    // The board view's generic orb textures.
    pack->add<Texture2D>("tex_generic_orb", "generic_orb.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_resource_orb_blur", "resource_orb_blur.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_resource_orb_glow", "resource_orb_glow.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_damage_orb", "damage_orb.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_damage_orb_glow", "damage_orb_glow.png", kAssetPriorityHigh);
    blocks->addResourceBlockAssets(*pack);
    blocks->addToolBlockAssets(*pack);
    blocks->addSupportingBlockAssets(*pack);
    pack->add<SoundEffect>("sfx_clock_tick", "clocktick", kAssetPriorityLow);
    pack->add<SoundEffect>("sfx_clock_tock", "clocktock", kAssetPriorityLow);
    pack->add<SoundEffect>("sfx_choose_tool", "tool_block_choose", kAssetPriorityLow);
    pack->add<Texture2D>("tex_pause_button", "Pause_Button.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_pause_button_glow", "Pause_Button_Glow.png", kAssetPriorityLow);
    pack->add<Texture2D>("tex_progress_bar_frame", "PowerBar.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_progress_bar_fill", "PowerBar_Filled.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_progress_bar_endcap", "PowerBar_Glow.png", kAssetPriorityHigh);
    pack->queueLoadingAll();
}

// A null type is rejected before the search, so callers can pass the result of a failed lookup
// straight in.
bool isClassBlock(BlockSetRepository& blocks, onPointer<BlockData const> const& type)
{
    std::vector<onPointer<BlockData const>> const& wild = blocks.getWildBlocks();
    return type && std::find(wild.begin(), wild.end(), type) != wild.end();
}

} // namespace

onPointer<ComponentContainer> createSmithingGameState(onPointer<ObjectFactory::IParameters> parameters)
{
    // The conversion leaves pack null when the parameters are of another type, which the check
    // below turns into a refusal.
    onPointer<SmithingStateParameters> pack(parameters);
    BlockSetRepository* blocks = BlockSetRepository::Instance();
    if (!pack || !blocks) {
        ns::logWarning("A Smith game needs a Smith parameter pack and the block catalogue; no game is started");
        return nullptr;
    }
    if (!pack->mSelectedBlueprint) {
        ns::logWarning("The Smith game's blueprint is not in the catalogue; no game is started");
        return nullptr;
    }
    std::vector<onPointer<BlockData const>> wildBlocks;
    for (int id : pack->mWildBlockIds) {
        // Negative ids are sorted out before the cast, since -1 would become a huge unsigned
        // number. They end up as a null type, which isClassBlock refuses, so one bad id stops the
        // whole game from starting.
        onPointer<BlockData const> type = id >= 0 ? blocks->getBlockWithID(unsigned(id)) : nullptr;
        if (!isClassBlock(*blocks, type)) {
            ns::logWarning("The Smith game's weapon %d is not a class block; no game is started", id);
            return nullptr;
        }
        wildBlocks.push_back(type);
    }

    // The refusals all lie above this line, so a rejected pack leaves no queued assets, no music
    // and no dialog presenter behind.
    queueSmithingAssets();
    if (AQWrapper* audio = AQWrapper::Instance())
        audio->playStream("KX Smithing Game Loop");
    // Set on the class and not on an object, so it can be done before the turn policy exists.
    InsertToolTurnPolicy::setToolDialogPresenter(&DialogTypeSmithingChooseTool::present);

    onPointer<ComponentContainer> state(new ComponentContainer());
    onPointer<CharacterDescriptor> character = SmithAccount::character();
    onPointer<Blueprint const> blueprint = pack->mSelectedBlueprint;

    // The character as this game sees it; nothing of the Smith reads its fighter values.
    auto animation = [](int frames, float seconds) {
        return onPointer<AnimationDescriptor const>(new AnimationDescriptor("", frames, seconds, false));
    };
    onPointer<CharacterAnimationSet const> animations(
        new CharacterAnimationSet(animation(3, 1.0f), animation(5, 0.5f), animation(5, 1.0f), animation(1, 0.25f)));
    // Held here only until the turn policy exists; setCharacterActor then takes over ownership.
    auto actor = std::make_unique<CharacterTraits>(character, "Ravo", 0, 0, animations, 100, 100, 50, 50,
                                                   std::vector<CharacterSkill>(), std::vector<CharacterSkill>(),
                                                   std::vector<CharacterSkillDescriptor>());

    // Stays null without a character, or when the character has no history for this blueprint.
    onPointer<BlueprintWithHistory const> history;
    if (character)
        if (onPointer<BlueprintWithHistory> owned = character->getBlueprintHistory(blueprint))
            history = owned.get();
    Asset<SoundEffect> insertSound =
        AssetRepository::Instance() ? AssetRepository::get<SoundEffect>("sfx_choose_tool") : Asset<SoundEffect>();
    // Declared outside the callback and captured by reference, so that the callback can fill it
    // while makeSmithPolicySet runs. The callback also refers to other locals of this function, so
    // it must not be kept and called after the return.
    onPointer<SmithingGameTurnPolicy> turn;
    unsigned int const level = character ? character->numericLevelBasedOnUnlockableGroupLevels() : 0;
    BlockGameModeSet set = makeSmithPolicySet(
        SmithAccount::smithingStatistics(), character,
        [&](IScorePolicy* score) {
            turn = new SmithingGameTurnPolicy(score, blueprint->getResourceRequiredOut(), wildBlocks, blueprint,
                                              history, insertSound);
            return onPointer<ITurnPolicy>(turn);
        },
        level, blueprint->getTimeToBuild());
    // The turn policy stores this as a bare pointer, while the view below holds a counted one. It
    // has to be set before the first menu snapshot is taken, because getStateMementoForMenu copies
    // it into the snapshot.
    onPointer<TimeAndTopOptionsGameOver> gameOver(set.policies.mGameOver);
    turn->setGameOverPolicy(gameOver.get());
    turn->setCharacterActor(std::move(actor));

    onPointer<AnimationDescriptor> timer(new AnimationDescriptor("tex_icon_timer", 1, 2.0f, false));
    onPointer<SmithingGameView> view(new SmithingGameView(onVector2(15.0f, 79.0f), 46, 2, timer, turn, gameOver,
                                                          set.policies.mScore, true,
                                                          blocks->getResourceBlockPopSounds()));
    AssetRepository* assets = AssetRepository::Instance();
    // Both textures are among those queued by queueSmithingAssets; without an asset repository the
    // HUD gets empty assets.
    view->setHud(onPointer<IBlockGameHud>(new DefaultBlockGameHud(
                     view.get(), assets ? assets->_get<Texture2D>("tex_hud_background") : Asset<Texture2D>(),
                     assets ? assets->_get<Texture2D>("tex_hud_border") : Asset<Texture2D>())),
                 0.0f);
    // The view can go in before the model is made because it looks the model up later, in
    // nviInitializeWithComponents, and not in its constructor.
    state->addComponent(onPointer<IGameComponent>(view));
    state->addComponent(onPointer<IGameComponent>(set.makeModel(character)));
    return state;
}

OBJECT_FACTORY_IMPLEMENT_REGISTRAR(createSmithingGameState, SmithingStateParameters);
