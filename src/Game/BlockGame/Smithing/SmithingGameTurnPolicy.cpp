/*
 * Decides when a Smith game is won and carries out what follows. Amounts are indexed by block type
 * identifier and cut to whole numbers before they are compared, both in the goal rule and in the
 * progress count, so the two agree on what has been collected. getStateMementoForMenu gathers the
 * board data, collected amounts and goal into a snapshot, from which the paused page and both end
 * screens are built. setGameOverPolicy has to be called before that, or the snapshot carries a
 * null game-over policy.
 */
#include "Game/BlockGame/Smithing/SmithingGameTurnPolicy.h"

#include "Audio/AQWrapper.h"
#include "Game/Block/BlockData.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Policies/IScorePolicy.h"
#include "Game/BlockGame/Policies/TimeAndTopOptionsGameOver.h"
#include "Game/BlockGame/Smithing/SmithAccount.h"
#include "Game/Blueprint.h"
#include "Game/Character/CharacterTraits.h"
#include "Game/Equipment.h"
#include "Game/InGameMenu/Smithing/SmithingGameOverViews.h"
#include "Game/InGameMenu/Smithing/SmithingPausedView.h"
#include "Game/InventoryItemRepository.h"
#include "Host/Foundation/Log.h"
#include "Platform/FrontController.h"

namespace {

// An identifier outside the inventory counts as 0, so a block type without a slot needs nothing
// and has nothing collected. Fractions are dropped: 2.9 reads as 2.
int wholeAt(ResourceInventory const& inventory, int id)
{
    return id >= 0 && unsigned(id) < inventory.size() ? int(inventory.getByIndex(id)) : 0;
}

int wholeAt(std::vector<float> const& amounts, int id)
{
    return id >= 0 && std::size_t(id) < amounts.size() ? int(amounts[std::size_t(id)]) : 0;
}

// Copies as far as the shorter of the two reaches; surplus amounts are dropped and slots without
// an amount stay as a new inventory has them.
ResourceInventory inventoryOf(std::vector<float> const& amounts)
{
    ResourceInventory inventory;
    for (unsigned int i = 0; i < inventory.size() && i < amounts.size(); ++i)
        inventory.adjustResource(int(i), amounts[i]);
    return inventory;
}

} // namespace

// Defined here, where SmithingGameTurnPolicy is a complete type; the snapshot's header only
// forward-declares it, yet the counted pointer member has to release it.
SpecialGameStateForSmithingMenu::SpecialGameStateForSmithingMenu() = default;
SpecialGameStateForSmithingMenu::~SpecialGameStateForSmithingMenu() = default;

// Each type is capped at its own requirement, so a surplus of one cannot hide a shortage of
// another. With goals 12 and 4 and 20 and 0 collected, 12 of 16 count, which is 75 percent. A
// negative amount counts as 0, which also keeps the unsigned cast from wrapping.
SmithingProgress SmithingProgress::scan(SpecialGameStateForSmithingMenu const& state)
{
    SmithingProgress progress;
    for (onPointer<BlockData const> const& type : state.mBlockSet) {
        if (!type)
            continue;
        int const id = type->getUniqueBlockTypeIdentifier();
        int const needed = wholeAt(state.mGoalResources, id);
        if (needed <= 0)
            continue;
        int const collected = wholeAt(state.mCollectedResources, id);
        progress.resourcesNeeded.push_back(type);
        progress.totalNumBlocksNeededOut += unsigned(needed);
        progress.blocksCountingTowardsPercentage +=
            unsigned(collected < needed ? (collected > 0 ? collected : 0) : needed);
    }
    return progress;
}

int SmithingProgress::percentComplete() const
{
    // Without this check 0 / 0 would give a NaN, whose conversion to int is undefined.
    if (totalNumBlocksNeededOut == 0)
        return 0;
    return int(float(blocksCountingTowardsPercentage) / float(totalNumBlocksNeededOut) * 100.0f);
}

SmithingGameTurnPolicy::SmithingGameTurnPolicy(IScorePolicy* scorePolicy, ResourceInventory const& goal,
                                               std::vector<onPointer<BlockData const>>& wildBlocks,
                                               onPointer<Blueprint const> blueprint,
                                               onPointer<BlueprintWithHistory const> history,
                                               Asset<SoundEffect> insertSound)
    : InsertToolTurnPolicy(scorePolicy, wildBlocks, std::move(insertSound)), mGoalResources(goal),
      mTargetBlueprint(std::move(blueprint)), mTargetBlueprintHistory(std::move(history))
{}

// Needs the full CharacterTraits type to delete the actor, which the header only forward-declares.
SmithingGameTurnPolicy::~SmithingGameTurnPolicy() = default;

void SmithingGameTurnPolicy::setCharacterActor(std::unique_ptr<CharacterTraits> actor) { mActor = std::move(actor); }

void SmithingGameTurnPolicy::getIntroductoryText(std::vector<std::string>& texts) const
{
    texts.emplace_back("Begin Blueprint");
}

std::string SmithingGameTurnPolicy::getGameOverText(GameOverState state) const
{
    return state == kGameCompleted ? "Completed!" : "Failed";
}

// One unmet type is enough to keep the game going: a goal of 10 with 9.8 collected compares 10
// with 9 and is not met. Null types are skipped, and a set in which no type has a positive goal
// counts as completed at once.
GameOverState SmithingGameTurnPolicy::goalRule(std::vector<onPointer<BlockData const>> const& blockSet,
                                               ResourceInventory const& goal, std::vector<float> const& collected)
{
    for (onPointer<BlockData const> const& type : blockSet) {
        if (!type)
            continue;
        int const id = type->getUniqueBlockTypeIdentifier();
        if (wholeAt(goal, id) > wholeAt(collected, id))
            return kGameNotOver;
    }
    return kGameCompleted;
}

GameOverState SmithingGameTurnPolicy::isSpecialGameOver(onPointer<BlockGameData> data)
{
    // Stands in for the collected amounts when there is no score policy; they all read as 0 then,
    // so a positive goal stays unmet.
    static std::vector<float> const none;
    IScorePolicy* score = getScorePolicy();
    return goalRule(data->getBlockSet(), mGoalResources, score ? score->getCollectedResources() : none);
}

// The bare mGameOverPolicy becomes a counted pointer here, so the policy must still be alive at
// this point. Null data leaves the block set empty, and the progress then reads 0 percent.
std::unique_ptr<SpecialGameStateForSmithingMenu>
SmithingGameTurnPolicy::getStateMementoForMenu(onPointer<BlockGameData> data)
{
    auto state = std::make_unique<SpecialGameStateForSmithingMenu>();
    if (data)
        state->mBlockSet = data->getBlockSet();
    if (IScorePolicy* score = getScorePolicy())
        state->mCollectedResources = inventoryOf(score->getCollectedResources());
    state->mGoalResources = mGoalResources;
    state->mSmithingTurnPolicy = this;
    state->mGameOverPolicy = mGameOverPolicy;
    state->mBlockGameData = data;
    return state;
}

ns::Ref<ui::ViewController> SmithingGameTurnPolicy::getSummaryController(onPointer<BlockGameData> data)
{
    std::unique_ptr<SpecialGameStateForSmithingMenu> state = getStateMementoForMenu(data);
    // The unique_ptr is passed as an lvalue for the page to take over, so state must not be used
    // after this call.
    return ns::Ref<ui::ViewController>(SmithingPausedView::create(state).get());
}

void SmithingGameTurnPolicy::pauseTheGame(onPointer<BlockGameData> data)
{
    // The local reference keeps the page alive while the front controller is handed a bare
    // pointer.
    ns::Ref<ui::ViewController> page = getSummaryController(data);
    FrontController::pauseGameAndDisplayMainMenuWithController(page.get());
}

// Rewards are given before the snapshot and the screen are made, so the success screen is built
// when the character already has them. Without a character the rewards are skipped but the success
// screen still appears. A state other than kGameCompleted takes the failure path, which gives
// nothing.
void SmithingGameTurnPolicy::nviOnGameOver(onPointer<BlockGameData> data, GameOverState state)
{
    AQWrapper* audio = AQWrapper::Instance();
    if (state == kGameCompleted) {
        if (onPointer<CharacterDescriptor> character = SmithAccount::character()) {
            character->setBlueprintToSolved(mTargetBlueprint);
            InventoryItemRepository* items = InventoryItemRepository::Instance();
            // Also null when there is no item repository or no blueprint; the warning below prints
            // -1 in the latter case.
            onPointer<Equipment const> weapon =
                items && mTargetBlueprint ? items->findItem<Equipment>(mTargetBlueprint->getDescribedEquipmentID())
                                          : onPointer<Equipment const>();
            if (weapon)
                character->addItemToInventory(weapon);
            else
                ns::logWarning("The forged blueprint's equipment %d is not in the catalogue; nothing is given",
                               mTargetBlueprint ? mTargetBlueprint->getDescribedEquipmentID() : -1);
        }
        if (audio)
            audio->playStream("KX Smithing Succes Final");
        std::unique_ptr<SpecialGameStateForSmithingMenu> snapshot = getStateMementoForMenu(data);
        ns::Ref<SmithingGameOverViewPositive> screen = SmithingGameOverViewPositive::create(snapshot);
        FrontController::stopGameAndDisplayModalController(screen.get());
        return;
    }
    if (audio)
        audio->playStream("KX Smithing Failure Final");
    std::unique_ptr<SpecialGameStateForSmithingMenu> snapshot = getStateMementoForMenu(data);
    ns::Ref<SmithingGameOverViewNegative> screen = SmithingGameOverViewNegative::create(snapshot);
    FrontController::stopGameAndDisplayModalController(screen.get());
}

// Only the goal passes through here; the blueprint and the weapon ids are saved by
// SmithingStateParameters.
void SmithingGameTurnPolicy::nviSerialize(ISerializer* s, onPointer<BlockGameData>) { mGoalResources.serialize(s); }
