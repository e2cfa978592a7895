/*
 * Assembles a playable Tower game from a parameter pack. createAlchemyGameState queues the
 * textures and sounds and starts the music, then looks up the player's character, the chosen
 * magicbook and its history; if one is missing, it asks for the town map and returns a null
 * container. Otherwise the magicbook supplies the turn count and the starting grid, and a policy
 * set is made around a new turn policy. That same policy object goes to the view, so display and
 * rules work from one turn count.
 */
#include "Game/BlockGame/Alchemy/AlchemyGameState.h"

#include "Assets/AssetPack.h"
#include "Audio/AQWrapper.h"
#include "Audio/SoundEffect.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Alchemy/AlchemyGameTurnPolicy.h"
#include "Game/BlockGame/Alchemy/AlchemyGameView.h"
#include "Game/BlockGame/Alchemy/AlchemyStateParameters.h"
#include "Game/BlockGame/BlockGameModePolicySets.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "Game/InventoryItemRepository.h"
#include "Game/Magicbook.h"
#include "Game/MapState/MapZones.h"
#include "GameComponent/ComponentContainer.h"
#include "Host/Foundation/Log.h"
#include "Platform/FrontController.h"

using namespace AlchemyGameState;

namespace {

// The names given here are the keys for fetching the assets later: the HUD textures and the moves
// icon are asked for by name when the state is built, so a renamed entry has to change in both
// places.
void queueAssets()
{
    AssetPack pack;
    pack.add<Texture2D>("tex_hud_background", "hud_background_alchemy.png", kAssetPriorityHigh);
    pack.add<Texture2D>("tex_hud_border", "hud_border_alchemy.png", kAssetPriorityHigh);
    pack.add<Texture2D>("tex_icon_moves", "icon_moves.png", kAssetPriorityHigh);
    // The board view's orb pictures (no orb flies in the Tower, but the view holds them).
    pack.add<Texture2D>("tex_generic_orb", "generic_orb.png", kAssetPriorityHigh);
    pack.add<Texture2D>("tex_resource_orb_blur", "resource_orb_blur.png", kAssetPriorityHigh);
    pack.add<Texture2D>("tex_resource_orb_glow", "resource_orb_glow.png", kAssetPriorityHigh);
    pack.add<Texture2D>("tex_damage_orb", "damage_orb.png", kAssetPriorityHigh);
    pack.add<Texture2D>("tex_damage_orb_glow", "damage_orb_glow.png", kAssetPriorityHigh);
    // Without a catalogue the block assets are left out and the rest is still queued.
    if (BlockSetRepository* blocks = BlockSetRepository::Instance()) {
        blocks->addElementalBlockAssets(pack);
        blocks->addSupportingBlockAssets(pack);
    }
    pack.add<SoundEffect>("sfx_clock_tick", "clocktick", kAssetPriorityLow);
    pack.add<SoundEffect>("sfx_clock_tock", "clocktock", kAssetPriorityLow);
    pack.add<Texture2D>("tex_pause_button", "Pause_Button.png", kAssetPriorityHigh);
    pack.add<Texture2D>("tex_pause_button_glow", "Pause_Button_Glow.png", kAssetPriorityLow);
    pack.queueLoadingAll();
}

// What a game needs that its callers normally guarantee; a game that lacks any of them is not
// built, and the town map comes back instead (a damaged save, a magicbook no longer owned).
onPointer<ComponentContainer> fallBackToMap(char const* why)
{
    ns::logWarning("The Tower game cannot be built (%s); back to the town map", why);
    FrontController::returnToZone(MapZones::TownZone);
    return {};
}

} // namespace

Statistics::Game& AlchemyGameState::statistics()
{
    if (AccountRepository* accounts = AccountRepository::Instance())
        if (PlayerAccount* account = accounts->getLocalAccount())
            return account->stats().mAlchemy;
    // A static outlives the call, so the returned reference stays valid; callers without an
    // account share its counts.
    static Statistics::Game sNoAccount;
    return sNoAccount;
}

onPointer<ComponentContainer> createAlchemyGameState(onPointer<ObjectFactory::IParameters> parameters)
{
    queueAssets();
    if (AQWrapper* audio = AQWrapper::Instance())
        audio->playStream(kGameMusic);

    // From here a failed check returns before a policy or view exists, so no half-built game has
    // to be undone; the music and the queued assets are not taken back.
    onPointer<AlchemyStateParameters> pack(parameters);
    if (!pack)
        return fallBackToMap("no Tower parameters");
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    onPointer<CharacterDescriptor> character = account ? account->getCharacter() : nullptr;
    if (!character)
        return fallBackToMap("no local character");

    InventoryItemRepository* items = InventoryItemRepository::Instance();
    onPointer<Magicbook const> magicbook =
        items ? items->findItem<Magicbook>(static_cast<int>(pack->mSelectedMagicbook)) : nullptr;
    // Both pointers are tested together below, so an id that finds no magicbook and a magicbook
    // without a history end in the same fallback.
    onPointer<MagicbookWithHistory const> history(character->getMagicbookHistory(magicbook).get());
    if (!magicbook || !history)
        return fallBackToMap("the character owns no magicbook of the saved id");

    auto actor = std::make_unique<CharacterTraits>(character, "Ravo", 0, 0, nullptr, 100, 100, 50, 50,
                                                   std::vector<CharacterSkill>{}, std::vector<CharacterSkill>{},
                                                   std::vector<CharacterSkillDescriptor>{});
    int const numTurns = static_cast<int>(magicbook->getNumTurns());
    onPointer<AlchemyGameTurnPolicy> turn;
    BlockGameModeSet set = makeTowerPolicySet(
        AlchemyGameState::statistics(),
        [&](IScorePolicy* score) {
            // Runs inside makeTowerPolicySet, which supplies the score policy. It moves actor out,
            // so it can do its work just once: a second run would build a policy with null traits.
            // It also fills the outer turn, which the view below needs, so the policy set has to
            // be made before the view.
            turn = new AlchemyGameTurnPolicy(score, std::move(actor), numTurns, history);
            return onPointer<ITurnPolicy>(turn);
        },
        magicbook->getInitialGridSetup());

    onPointer<AnimationDescriptor const> movesIcon(new AnimationDescriptor("tex_icon_moves", 1, 2.0f, false));
    onPointer<AlchemyGameView> view(new AlchemyGameView(onVector2(kBoardX, kBoardY), kBlockSize, kBlockSpacing,
                                                        movesIcon, turn,
                                                        BlockSetRepository::Instance()->getAlchemyBlockPopSounds()));
    // The HUD is built from the finished view, hence this second step after the view's
    // construction.
    view->setHud(new DefaultBlockGameHud(view.get(), AssetRepository::get<Texture2D>("tex_hud_background"),
                                         AssetRepository::get<Texture2D>("tex_hud_border")),
                 0.0f);

    onPointer<ComponentContainer> state(new ComponentContainer);
    state->addComponent(onPointer<IGameComponent>(view));
    state->addComponent(onPointer<IGameComponent>(set.makeModel(character)));
    return state;
}

// Registers the builder for AlchemyStateParameters, the same type its first check expects.
OBJECT_FACTORY_IMPLEMENT_REGISTRAR(createAlchemyGameState, AlchemyStateParameters);
