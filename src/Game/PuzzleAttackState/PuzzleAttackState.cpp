/*
 * Builds the puzzle-attack duel as a container of four components and registers the builder with
 * the object factory. The builder queues the sprite sheets, makes one animation set, builds both
 * rosters around that same set and gives them to the model. Each roster comes from a fixed table
 * through one template, which numbers the members by table position. Those team and member numbers
 * are what the backdrop later uses to match a character to its sprite.
 */
#include "Game/PuzzleAttackState/PuzzleAttackState.h"

#include "Assets/AssetPack.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/PuzzleAttackState/PuzzleAttackControllerInput.h"
#include "Game/PuzzleAttackState/PuzzleAttackModel.h"
#include "Game/PuzzleAttackState/PuzzleAttackViewBackdrop.h"
#include "Game/PuzzleAttackState/PuzzleAttackViewBoard.h"
#include "GameComponent/ComponentContainer.h"

namespace {

struct RosterEntry
{
    // The character record's name and the actor's: one member of team one carries two.
    char const* recordName;
    // Goes to the character's traits, while recordName goes to its descriptor.
    char const* actorName;
};

// The order matters: a member's place here becomes its member index and its place in the drawn
// column. The fourth entry has index 3 and is drawn 3 * 70 = 210 points down.
constexpr RosterEntry cgTeamOne[] = {{"Ravo", "Ravo"}, {"Lyra", "Lyra"}, {"Vyra", "Vyra"}, {"Frya", "Fyra"}};
constexpr RosterEntry cgTeamTwo[] = {{"Jesta", "Jesta"}, {"Lesta", "Lesta"}, {"Cresta", "Cresta"}, {"Resta", "Resta"}};

// N is deduced from the table, so adding an entry lengthens the team with no other count to change
// here. teamIndex must be 0 or 1, because the backdrop holds two sprite lists and finds no sprite
// for a higher team.
template <std::size_t N>
std::vector<CharacterTraits> makeTeam(RosterEntry const (&roster)[N], unsigned int teamIndex,
                                      onPointer<CharacterAnimationSet const> const& animations)
{
    CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance();
    // Without a repository the descriptors are built with an empty classification pointer. All
    // members of the team share this one classification.
    onPointer<CharacterClassification> const classification =
        classes ? classes->getCraftingFemaleCharacterClassification() : onPointer<CharacterClassification>();
    std::vector<CharacterTraits> team;
    team.reserve(N);
    for (unsigned int position = 0; position < N; ++position) {
        onPointer<CharacterDescriptor> record(
            new CharacterDescriptor(onRetainedPtr<NSString>(roster[position].recordName), classification));
        // The two pairs are health (100 of 100) and energy (50 of 50); the three empty lists leave
        // the member without skills.
        team.emplace_back(record, roster[position].actorName, teamIndex, position, animations, 100, 100, 50, 50,
                          std::vector<CharacterSkill>(), std::vector<CharacterSkill>(),
                          std::vector<CharacterSkillDescriptor>());
    }
    return team;
}

// The sheets are fetched by file name: register them under those names, so the loading
// screen holds the state back until they are in memory.
void queueSheets()
{
    static char const* const cgSheets[] = {
        "standing.png",        "fastPunch.png",    "fierce.png",        "beenHit.png",        "yellow_small.png",
        "orange_small.png",    "red_small.png",    "blue_small.png",    "green_small.png",    "yellow_animated.png",
        "orange_animated.png", "red_animated.png", "blue_animated.png", "green_animated.png", "empty_set.png",
    };
    // The pack's size is taken from the list, so a sheet added above is counted without a second
    // edit.
    onPointer<AssetPack> pack(new AssetPack(std::size(cgSheets)));
    for (char const* sheet : cgSheets)
        pack->add<Texture2D>(sheet, sheet, kAssetPriorityHigh);
    pack->queueLoadingForAllAssetsNotAlreadyLoaded(false);
}

} // namespace

onPointer<CharacterAnimationSet const> PuzzleAttackRosters::makeAnimationSet()
{
    using Animation = onPointer<AnimationDescriptor const>;
    // The four sheet names must also stand in queueSheets, or the loading screen would not wait
    // for them.
    return onPointer<CharacterAnimationSet const>(
        new CharacterAnimationSet(Animation(new AnimationDescriptor("standing.png", 3, 1.0f, false)),
                                  Animation(new AnimationDescriptor("fastPunch.png", 5, 0.5f, false)),
                                  Animation(new AnimationDescriptor("fierce.png", 5, 1.0f, false)),
                                  Animation(new AnimationDescriptor("beenHit.png", 1, 0.25f, false))));
}

std::vector<CharacterTraits> PuzzleAttackRosters::makeTeamOne(onPointer<CharacterAnimationSet const> const& animations)
{
    return makeTeam(cgTeamOne, 0, animations);
}

std::vector<CharacterTraits> PuzzleAttackRosters::makeTeamTwo(onPointer<CharacterAnimationSet const> const& animations)
{
    return makeTeam(cgTeamTwo, 1, animations);
}

onPointer<ComponentContainer> createPuzzleAttackState(onPointer<ObjectFactory::IParameters>)
{
    queueSheets();
    onPointer<ComponentContainer> state(new ComponentContainer);
    state->addComponent(onPointer<IGameComponent>(new PuzzleAttackViewBoard));
    state->addComponent(onPointer<IGameComponent>(new PuzzleAttackViewBackdrop));
    // One set is made and passed to both teams, so the eight characters share its descriptors.
    onPointer<CharacterAnimationSet const> const animations = PuzzleAttackRosters::makeAnimationSet();
    // The rosters are temporaries that end with this statement. Views reach the characters through
    // the model's getTeamOne and getTeamTwo.
    state->addComponent(onPointer<IGameComponent>(new PuzzleAttackModel(PuzzleAttackRosters::makeTeamOne(animations),
                                                                        PuzzleAttackRosters::makeTeamTwo(animations))));
    state->addComponent(onPointer<IGameComponent>(new PuzzleAttackControllerInput));
    return state;
}

OBJECT_FACTORY_IMPLEMENT_REGISTRAR(createPuzzleAttackState, ObjectFactory::NoParameters);
