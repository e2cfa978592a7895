/*
 * Decides whether each kind of tutorial may show now. The locked snapshot tells where the player
 * is, the local character what is owned, and the running block game how the board stands. Narrower
 * kinds ask their base kind first and look at the character or the board only when the place
 * already matches. A missing repository, account, character or game gives false. The flow asks
 * again on each walk of a countdown, so a condition has to last for the whole delay, not just
 * occur once.
 */
#include "Game/Tutorials/TutorialKinds.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Policies/InsertToolTurnPolicy.h"
#include "Game/Blueprint.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/InGameMenu/Alchemy/AlchemyStartupView.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/Magicbook.h"
#include "Game/MapState/MapZones.h"
#include "Game/Tutorials/TutorialRepository.h"
#include "Game/World/World.h"
#include "Graphics/CurrentGame.h"
#include "Kernel/Game.h"

namespace {

// The snapshot; the flow holds its lock while the triggers run.
TutorialMomento const* snapshot()
{
    TutorialRepository* repository = TutorialRepository::Instance();
    return repository ? repository->momento() : nullptr;
}

// Gives an empty pointer when the repository or the local account is missing, so callers test only
// the result.
onPointer<CharacterDescriptor> localCharacter()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}

// Looks the model up in the current game on each call instead of keeping it, so a trigger does not
// hold on to a game that has ended. Empty when there is no game or it has no such component.
onPointer<BlockGameModel> runningBlockGame()
{
    Game* game = CurrentGame::get();
    return game ? game->findComponentByType<BlockGameModel>() : onPointer<BlockGameModel>();
}

onPointer<BlockGameData> runningBoard()
{
    onPointer<BlockGameModel> model = runningBlockGame();
    return model ? model->getBlockGameData() : onPointer<BlockGameData>();
}

// Amounts and costs compared as whole numbers: fractions of a unit do not pay.
bool canPay(ResourceInventory const& owned, ResourceInventory const& cost)
{
    // Without the block set there is no list of resources to compare, and the answer is no.
    BlockSetRepository* blocks = BlockSetRepository::Instance();
    if (!blocks)
        return false;
    for (onPointer<BlockData const> const& type : blocks->getResourceBlocks()) {
        int const index = type->getUniqueBlockTypeIdentifier();
        // A type whose identifier lies outside either inventory is passed over and so does not
        // stop the payment.
        if (index < 0 || index >= int(owned.size()) || index >= int(cost.size()))
            continue;
        // Both sides lose their fraction before the comparison: 4.9 owned against a cost of 5
        // compares 4 with 5 and fails, while 5.2 against 5.8 compares 5 with 5 and passes.
        if (static_cast<long>(owned[index]) < static_cast<long>(cost[index]))
            return false;
    }
    return true;
}

// Stops at the first entry that is uncompleted, resolves to an item and can be paid for; an empty
// list gives false. Each item is weighed alone against the full inventory, so costs are not added
// up. The item getter is passed in so that blueprints and magicbooks share the loop, and the
// caller takes the character's record lock beforehand.
template <typename Entry, typename ItemOf>
bool ownsPayable(CharacterDescriptor const& character, std::vector<onPointer<Entry>> const& entries, ItemOf itemOf)
{
    ResourceInventory const& owned = character.getResourceInventory();
    for (onPointer<Entry> const& entry : entries) {
        if (!entry || entry->hasBeenCompleted())
            continue;
        auto item = itemOf(*entry);
        if (!item)
            continue;
        if (canPay(owned, item->getResourceCost()))
            return true;
    }
    return false;
}

} // namespace

namespace TutorialTriggers {

bool ownsPayableBlueprint(CharacterDescriptor const& character)
{
    // Kept in a local so that the record stays held until the return, covering both the list of
    // items and the amounts they are compared with.
    auto hold = character.lockRecord();
    return ownsPayable(character, character.getBlueprintInventory().getItems(),
                       [](BlueprintWithHistory const& entry) { return entry.getBlueprint(); });
}

bool ownsPayableMagicbook(CharacterDescriptor const& character)
{
    auto hold = character.lockRecord();
    // An entry whose magicbook does not resolve is skipped, as a blueprint's is.
    return ownsPayable(character, character.getMagicbookInventory().getItems(),
                       [](MagicbookWithHistory const& entry) { return entry.getMagicbook(); });
}

} // namespace TutorialTriggers

// Mode 2 is required along with the zone name, so a matching name held in the snapshot under
// another mode does not count.
bool MapZonePopupTutorial::shouldExecute() const
{
    TutorialMomento const* momento = snapshot();
    // Zone names are compared as text.
    return momento && momento->gameMode() == 2 && momento->mapZoneName() == mZoneName;
}

WelcomeWorldTutorial::WelcomeWorldTutorial(std::string text, std::string buttonText, unsigned int anchors)
    : MapZonePopupTutorial(std::move(text), std::move(buttonText), anchors, MapZones::WorldZone)
{}

bool WelcomeWorldTutorial::shouldExecute() const
{
    if (!MapZonePopupTutorial::shouldExecute())
        return false;
    onPointer<CharacterDescriptor> character = localCharacter();
    if (!character)
        return false;
    // A class id of -1 counts as having no class, and an empty name also holds the welcome back.
    onPointer<CharacterClassification> classification = character->getCharacterClassification();
    return classification && classification->getUniqueID() != -1 && !character->getCharacterName().str().empty();
}

// Compares the type descriptions by value, since one type may have more than one type_info object.
// The match is exact: a screen derived from the wanted class does not count, and neither does
// having no menu screen.
bool MenuScreenPopupTutorial::shouldExecute() const
{
    TutorialMomento const* momento = snapshot();
    return momento && momento->gameMode() == 1 && momento->menuScreenClass() &&
           *momento->menuScreenClass() == *mMenuScreenClass;
}

SmithDetailsTutorial::SmithDetailsTutorial(std::string text, std::string buttonText, unsigned int anchors)
    : MenuScreenPopupTutorial(std::move(text), std::move(buttonText), anchors, typeid(SmithingStartupView))
{}

bool SmithDetailsTutorial::shouldExecute() const
{
    // The screen is checked first, so the record is locked and the inventory walked only while the
    // Smith's screen is up.
    if (!MenuScreenPopupTutorial::shouldExecute())
        return false;
    onPointer<CharacterDescriptor> character = localCharacter();
    return character && TutorialTriggers::ownsPayableBlueprint(*character);
}

TowerDetailsTutorial::TowerDetailsTutorial(std::string text, std::string buttonText, unsigned int anchors)
    : MenuScreenPopupTutorial(std::move(text), std::move(buttonText), anchors, typeid(AlchemyStartupView))
{}

bool TowerDetailsTutorial::shouldExecute() const
{
    if (!MenuScreenPopupTutorial::shouldExecute())
        return false;
    onPointer<CharacterDescriptor> character = localCharacter();
    return character && TutorialTriggers::ownsPayableMagicbook(*character);
}

// Tests mode and zone itself, as it does not derive from the map zone kind. The hint reads as not
// viewed while no summary is bound, which keeps this false too.
bool GoToBattleGroundsTutorial::shouldExecute() const
{
    TutorialMomento const* momento = snapshot();
    TutorialRepository* repository = TutorialRepository::Instance();
    return momento && repository && momento->gameMode() == 2 && momento->mapZoneName() == MapZones::ArenaZone &&
           repository->isHintViewed(kRequiredHint);
}

// Mode alone decides for the mine, smith and tower objective kinds, which add no check of their
// own.
bool GameModePopupTutorial::shouldExecute() const
{
    TutorialMomento const* momento = snapshot();
    return momento && momento->gameMode() == mGameMode;
}

bool BlocksNearTopTutorial::shouldExecute() const
{
    if (!GameModePopupTutorial::shouldExecute())
        return false;
    // The board is read live from the running game; only the mode comes from the snapshot.
    onPointer<BlockGameData> board = runningBoard();
    return board && board->doesAnyBlockNeedAttention();
}

bool ChainingTutorial::shouldExecute() const
{
    if (!GameModePopupTutorial::shouldExecute())
        return false;
    onPointer<BlockGameData> board = runningBoard();
    // The sign is tested before the cast, because -1 turned into an unsigned int becomes a huge
    // number and would meet the requirement. With a requirement of 2, a count of 1 fails while 2
    // and 3 pass.
    return board && board->getNumChainedFireBlockMatches() >= 0 &&
           static_cast<unsigned int>(board->getNumChainedFireBlockMatches()) >= mRequiredChainedMatches;
}

bool PlaceWeaponTutorial::shouldExecute() const
{
    if (!GameModePopupTutorial::shouldExecute())
        return false;
    onPointer<BlockGameModel> model = runningBlockGame();
    if (!model)
        return false;
    // The cast gives null for another kind of turn policy or for none, so only games played with
    // this policy can trigger the tutorial.
    auto const* turn = dynamic_cast<InsertToolTurnPolicy const*>(model->getPolicies().mTurn.get());
    return turn && turn->getNumWildBlocksChosen() != 0;
}
