#pragma once
// The Smith's rules: the blueprint being forged and its resource goal, success as soon as every
// goal is met, the rewards and end music at game over, the paused page on pause and the
// game-over screens at the end, each around a fresh snapshot. The weapon (class) blocks and
// their insertion come from InsertToolTurnPolicy.

#include "Game/BlockGame/Policies/InsertToolTurnPolicy.h"
#include "Game/BlockGame/Smithing/SpecialGameStateForSmithingMenu.h"
#include "Game/Blueprint.h"
#include "Game/Character/ResourceInventory.h"
#include "Game/IInventoryItemAttemptable.h"

#include <memory>

class Blueprint;
class CharacterTraits;
class TimeAndTopOptionsGameOver;

class SmithingGameTurnPolicy : public InsertToolTurnPolicy
{
public:
    SmithingGameTurnPolicy(IScorePolicy* scorePolicy, ResourceInventory const& goal,
                           std::vector<onPointer<BlockData const>>& wildBlocks, onPointer<Blueprint const> blueprint,
                           onPointer<BlueprintWithHistory const> history, Asset<SoundEffect> insertSound);
    ~SmithingGameTurnPolicy() override;

    void setGameOverPolicy(TimeAndTopOptionsGameOver* policy) { mGameOverPolicy = policy; }
    TimeAndTopOptionsGameOver* getGameOverPolicy() const { return mGameOverPolicy; }
    ResourceInventory const& getGoalResourceInventory() const { return mGoalResources; }
    onPointer<Blueprint const> getBlueprintInformation() const { return mTargetBlueprint; }
    onPointer<BlueprintWithHistory const> getBlueprintHistory() const { return mTargetBlueprintHistory; }
    std::unique_ptr<SpecialGameStateForSmithingMenu> getStateMementoForMenu(onPointer<BlockGameData> data);
    // The game's character actor: owned here, so it lives as long as the score policy that
    // was given it.
    void setCharacterActor(std::unique_ptr<CharacterTraits> actor);
    CharacterTraits* getCharacterActor() const { return mActor.get(); }

    void getIntroductoryText(std::vector<std::string>& texts) const override;
    std::string getGameOverText(GameOverState state) const override;
    ns::Ref<ui::ViewController> getSummaryController(onPointer<BlockGameData> data) override;
    void pauseTheGame(onPointer<BlockGameData> data) override;
    GameOverState isSpecialGameOver(onPointer<BlockGameData> data) override;
    void nviOnGameOver(onPointer<BlockGameData> data, GameOverState state) override;
    void nviSerialize(ISerializer* s, onPointer<BlockGameData> data) override;

    // The success rule on plain numbers: every block type's goal (whole number) at most its
    // collected amount (whole number); kGameCompleted then, else kGameNotOver.
    static GameOverState goalRule(std::vector<onPointer<BlockData const>> const& blockSet,
                                  ResourceInventory const& goal, std::vector<float> const& collected);

private:
    ResourceInventory mGoalResources;
    onPointer<Blueprint const> mTargetBlueprint;
    onPointer<BlueprintWithHistory const> mTargetBlueprintHistory;
    TimeAndTopOptionsGameOver* mGameOverPolicy = nullptr;
    std::unique_ptr<CharacterTraits> mActor;
};
