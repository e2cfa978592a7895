/*
 * Builds the Mine as a container holding a board view and a model. The builder checks for the
 * block catalogue, queues art and sounds, settles the parameter pack, starts the music and then
 * assembles the policies. The view is built from policies in that set and the model is made by the
 * same set, so the set has to exist before either. Missing services other than the catalogue are
 * tolerated, each with its own fallback.
 */
#include "Game/BlockGame/Marathon/MarathonGameState.h"

#include "Assets/AssetPack.h"
#include "Assets/AssetRepository.h"
#include "Audio/AQWrapper.h"
#include "Audio/SoundEffect.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameModePolicySets.h"
#include "Game/BlockGame/Marathon/MarathonGameParameters.h"
#include "Game/BlockGame/Marathon/MarathonGameView.h"
#include "Game/BlockGame/Marathon/MarathonTurnPolicy.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "Game/Character/CharacterTraits.h"
#include "GameComponent/ComponentContainer.h"
#include "Host/Foundation/Log.h"

namespace {

// Loading is only queued here. The "tex_" names are the link to later users: the builder fetches
// the two HUD textures and names the crystal icon by them, so a renamed key must change in both
// places.
void queueMineAssets()
{
    onPointer<AssetPack> pack(new AssetPack(24));
    pack->add<Texture2D>("tex_hud_background", "hud_background_mining.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_hud_border", "hud_border_mining.png", kAssetPriorityHigh);
    // The generic orbs and the counters' pulse.
    pack->add<Texture2D>("tex_generic_orb", "generic_orb.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_resource_orb_blur", "resource_orb_blur.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_resource_orb_glow", "resource_orb_glow.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_damage_orb", "damage_orb.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_damage_orb_glow", "damage_orb_glow.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_resource_icon_pulse_top", "resource_icon_pulse_top.png", kAssetPriorityHigh);
    // The catalogue adds its block assets to this same pack, so this has to happen before the pack
    // is queued.
    if (BlockSetRepository* catalogue = BlockSetRepository::Instance()) {
        catalogue->addResourceBlockAssets(*pack);
        catalogue->addToolBlockAssets(*pack);
        catalogue->addSupportingBlockAssets(*pack);
    }
    pack->add<Texture2D>("tex_icon_resource_crystals", "icon_crystals.png", kAssetPriorityHigh);
    // The clock sounds and the pause button's glow are the low-priority entries among those named
    // here; the others are high.
    pack->add<SoundEffect>("sfx_clock_tick", "clocktick", kAssetPriorityLow);
    pack->add<SoundEffect>("sfx_clock_tock", "clocktock", kAssetPriorityLow);
    pack->add<Texture2D>("tex_pause_button", "Pause_Button.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_pause_button_glow", "Pause_Button_Glow.png", kAssetPriorityLow);
    pack->add<Texture2D>("tex_progress_bar_frame", "PowerBar.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_progress_bar_fill", "PowerBar_Filled.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_progress_bar_endcap", "PowerBar_Glow.png", kAssetPriorityHigh);
    // Comes after the last add, so that one call covers the whole pack.
    pack->queueLoadingAll();
}

// The in-game actor: the player's character with the Mine's fixed fighter values.
std::unique_ptr<CharacterTraits> makeActor(onPointer<CharacterDescriptor> character)
{
    using Animation = CharacterAnimationSet::Animation;
    onPointer<CharacterAnimationSet const> animations(new CharacterAnimationSet(
        Animation(new AnimationDescriptor("", 3, 1.0f, false)), Animation(new AnimationDescriptor("", 5, 0.5f, false)),
        Animation(new AnimationDescriptor("", 5, 1.0f, false)),
        Animation(new AnimationDescriptor("", 1, 0.25f, false))));
    // The skill lists are all empty. The character is this function's own copy of the pointer, so
    // moving it leaves the caller's pointer intact for the policies and the model. It may be null
    // when there is no account.
    return std::make_unique<CharacterTraits>(std::move(character), "Ravo", 0, 0, animations, 100, 100, 50, 50,
                                             std::vector<CharacterSkill>{}, std::vector<CharacterSkill>{},
                                             std::vector<CharacterSkillDescriptor>{});
}

// The Mine's game record of the local account ("mining"); where no account exists (tools,
// tests) the board counts into one kept for the process.
Statistics::Game& miningStatistics()
{
    // Returns a reference to the account's own record, not a copy, so what the board counts lands
    // directly in the account's statistics.
    if (AccountRepository* accounts = AccountRepository::Instance())
        if (PlayerAccount* account = accounts->getLocalAccount())
            return account->stats().mMining;
    // Created on first need and never reset here, so games played without an account add up in the
    // same record.
    static Statistics::Game sNoAccount;
    return sNoAccount;
}

} // namespace

// Returns null only when the block catalogue is absent; a wrong pack or a missing account, audio
// or asset repository still gives a Mine.
onPointer<ComponentContainer> createMarathonGameState(onPointer<ObjectFactory::IParameters> parameters)
{
    // The board needs the block catalogue; without it there is no Mine to build (the caller then
    // drops the game, as it does for a state it does not know).
    if (!BlockSetRepository::Instance()) {
        ns::logWarning("The Mine needs the block catalogue; no Mine is built");
        return nullptr;
    }
    // Placed after the catalogue check, so a refused start queues no assets and starts no music.
    queueMineAssets();
    // A pack of another kind (or none) starts the Mine with the defaults of a fresh pack.
    onPointer<MarathonGameParameters> pack(onCheckedCast<MarathonGameParameters>(parameters.get()));
    if (!pack) {
        ns::logWarning("The Mine was started without its parameters; the defaults are used");
        // The defaults are level 0, an enabled pause button and a game that can be lost.
        pack = new MarathonGameParameters();
    }
    // Without an audio wrapper the Mine simply runs without this music.
    if (AQWrapper* audio = AQWrapper::Instance())
        audio->playStream("KX Mining Game Loop");
    onPointer<ComponentContainer> state(new ComponentContainer);

    // Either step may yield nothing; the character is then null and is passed on as such to the
    // actor, the policies and the model.
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    onPointer<CharacterDescriptor> character = account ? account->getCharacter() : nullptr;

    std::unique_ptr<CharacterTraits> actor = makeActor(character);
    onPointer<MarathonTurnPolicy> turn;
    // Clears every class power and wires them afresh.
    BlockGameModeSet set = makeMinePolicySet(
        miningStatistics(), character,
        [&](IScorePolicy* score) {
            // The turn policy needs the score policy, which is handed in through this callback.
            // Moving the actor out means the callback can do its work only once, and since it
            // captures locals by reference it must not be kept beyond this function.
            turn = new MarathonTurnPolicy(score, std::move(actor));
            return onPointer<ITurnPolicy>(turn);
        },
        MineSettings{pack->mStartingGamePerceivedLevel, pack->mCanPlayerLoseGame});

    // Refers to the crystal texture by the name queued above.
    onPointer<AnimationDescriptor const> crystalIcon(
        new AnimationDescriptor("tex_icon_resource_crystals", 1, 2.0f, false));
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    // Without a catalogue the view would get an empty list of pop sounds.
    std::vector<char const*> popSounds =
        catalogue ? catalogue->getResourceBlockPopSounds() : std::vector<char const*>();
    // The score, refresh and orientation policies come straight from the set, so the view follows
    // the objects chosen there instead of making its own.
    onPointer<MarathonGameView> view(
        new MarathonGameView(onVector2(15.0f, 79.0f), 46, 2, crystalIcon, set.policies.mScore, set.policies.mRefresh,
                             set.policies.mOrientation, pack->mIsPauseButtonEnabled, popSounds));
    // The HUD is built from two textures looked up by name; with no asset repository the view is
    // left without this HUD, but the game is still built.
    AssetRepository* assets = AssetRepository::Instance();
    if (assets)
        view->setHud(new DefaultBlockGameHud(view.get(), assets->_get<Texture2D>("tex_hud_background"),
                                             assets->_get<Texture2D>("tex_hud_border")),
                     0.0f);
    state->addComponent(onPointer<IGameComponent>(view));
    // The model is made last, once the view has taken its policies from the set, and gets the same
    // character as the actor.
    state->addComponent(onPointer<IGameComponent>(set.makeModel(character)));
    return state;
}

// Registers the builder together with its parameter type, so a new pack class would have to be
// named here as well.
OBJECT_FACTORY_IMPLEMENT_REGISTRAR(createMarathonGameState, MarathonGameParameters);
