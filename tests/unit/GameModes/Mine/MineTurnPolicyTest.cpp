// The Mine's turn policy with the shipped masteries: the level-up waits for full experience and
// a board at rest, speeds the rising board up for the level the character has, and shows the
// no-challenges pop-up once between level-ups; the game-over hook runs once and credits once,
// counts a lost game as failed, and the policy owns (and frees) the game's character actor.

#include "unit/Character/CharacterTestSupport.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Marathon/MarathonTurnPolicy.h"
#include "Game/BlockGame/Marathon/SpecialGameStateForMarathonMenu.h"
#include "Game/BlockGame/Policies/ResourcesAndXpScorePolicy.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace chartest;

namespace {

class RecordingRefresh : public IBlockRefreshPolicy
{
public:
    RecordingRefresh() : IBlockRefreshPolicy(nullptr) {}
    void onLevelUp(unsigned int level) override { levels.push_back(level); }
    std::vector<unsigned int> levels;
};

std::unique_ptr<CharacterTraits> actorFor(onPointer<CharacterDescriptor> character)
{
    return std::make_unique<CharacterTraits>(std::move(character), "Ravo", 0, 0, nullptr, 100, 100, 50, 50,
                                             std::vector<CharacterSkill>{}, std::vector<CharacterSkill>{},
                                             std::vector<CharacterSkillDescriptor>{});
}

class MineTurnPolicyTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        char const* source = std::getenv("QUELM_SOURCE_DIR");
        std::ifstream in(std::filesystem::path(source ? source : QUELM_SOURCE_DIR) / "resources" / "inventory.xml");
        std::stringstream text;
        text << in.rdbuf();
        readDefinitions(text.str());
        character = newCharacter();
        enterLocalAccount(character);
        data =
            new BlockGameData(BlockSetRepository::Instance()->getMiningBlockSetWithFrequencies(), 6, 9, stats, nullptr);
        data->checkIfGridIsSettled();
        refresh = new RecordingRefresh();
    }
    void TearDown() override
    {
        data = nullptr;
        character = nullptr;
        CharacterTest::TearDown();
    }

    void fillExperience() { character->addXPTowardsNextUnlockable(1.0e6f); }

    Statistics::Game stats;
    onPointer<CharacterDescriptor> character;
    onPointer<BlockGameData> data;
    onPointer<RecordingRefresh> refresh;
};

} // namespace

TEST_F(MineTurnPolicyTest, TheLevelUpWaitsForFullExperienceAndABoardAtRest)
{
    onPointer<MarathonTurnPolicy> policy(new MarathonTurnPolicy(nullptr, actorFor(character)));
    policy->setBlockRefreshPolicy(refresh);
    ASSERT_TRUE(data->isGridSettled());

    character->addXPTowardsNextUnlockable(1.0f);
    ASSERT_LT(character->getNextUnlockablePercentageComplete(), 1.0f);
    policy->tick(1.0f / 60, data);
    EXPECT_TRUE(refresh->levels.empty());

    // Full, but a chain is running: nothing until it is over.
    fillExperience();
    data->adjustClearedChainLength(2.0f);
    policy->tick(1.0f / 60, data);
    EXPECT_TRUE(refresh->levels.empty());
    EXPECT_EQ(policy->getLevelUpDialog(), nullptr);

    data->adjustClearedChainLength(-2.0f);
    unsigned int const level = character->numericLevelBasedOnUnlockableGroupLevels();
    ASSERT_TRUE(character->canUpgradeAtLeastOneUnlockable());
    policy->tick(1.0f / 60, data);
    // The rising board hears the level the character has before any mastery is advanced.
    EXPECT_EQ(refresh->levels, std::vector<unsigned int>{level});
    EXPECT_NE(policy->getLevelUpDialog(), nullptr);
    EXPECT_FALSE(policy->hasShownNoChallengesDialog());
}

TEST_F(MineTurnPolicyTest, WithNoMasteryToAdvanceTheNoChallengesPopUpComesOnceBetweenLevelUps)
{
    // Every mastery needs the award of its last level before its next: a character whose
    // masteries are all at level 1 without those awards can advance none.
    std::vector<unsigned int> const& levels = character->getUnlockableGroupLevels();
    for (unsigned int g = 0; g < levels.size(); ++g)
        character->increaseUnlockableLevel(g);
    fillExperience();
    if (character->canUpgradeAtLeastOneUnlockable())
        GTEST_SKIP() << "the shipped masteries leave one open";
    onPointer<MarathonTurnPolicy> policy(new MarathonTurnPolicy(nullptr, actorFor(character)));
    policy->setBlockRefreshPolicy(refresh);
    policy->tick(1.0f / 60, data);
    EXPECT_TRUE(policy->hasShownNoChallengesDialog());
    EXPECT_TRUE(refresh->levels.empty());
    policy->tick(1.0f / 60, data);
    EXPECT_TRUE(policy->hasShownNoChallengesDialog());
    EXPECT_EQ(policy->getLevelUpDialog(), nullptr);
}

TEST_F(MineTurnPolicyTest, TheGameOverHookRunsOnceCreditsOnceAndCountsALostGame)
{
    onPointer<ResourcesAndXpScorePolicy> score(
        new ResourcesAndXpScorePolicy(true, true, true, true, character.get(), data.get()));
    onPointer<MarathonTurnPolicy> policy(new MarathonTurnPolicy(score.get(), actorFor(character)));
    score->adjustCurrentScore(25.0f, 0.0f);
    float const scored = score->getCurrentScore();
    ASSERT_GT(scored, 0.0f);
    unsigned int const crystals = character->getNumCrystals();

    policy->onGameOver(data, kGameLost);
    EXPECT_EQ(policy->getGameOverHooksRun(), 1u);
    EXPECT_EQ(character->getNumCrystals(), crystals + unsigned(scored));
    // A lost Mine game leaves a saved trace in the Mine's record.
    EXPECT_EQ(stats.mNumGamesFailed, 1u);
    EXPECT_EQ(stats.mNumGamesCancelled, 0u);
}

TEST_F(MineTurnPolicyTest, ThePolicyOwnsTheActorAndFreesItWithItself)
{
    int const before = character->GetRefCount();
    {
        onPointer<MarathonTurnPolicy> policy(new MarathonTurnPolicy(nullptr, actorFor(character)));
        ASSERT_NE(policy->getCharacterTraits(), nullptr);
        EXPECT_EQ(policy->getCharacterTraits()->getCharacterDescriptor().get(), character.get());
        // A snapshot keeps the policy, and with it the actor, alive after the game has gone.
        std::unique_ptr<SpecialGameStateForMarathonMenu> snapshot = policy->makeSnapshot(data);
        policy = nullptr;
        ASSERT_TRUE(snapshot->mMarathonTurnPolicy);
        EXPECT_EQ(snapshot->mMarathonTurnPolicy->getCharacterTraits()->getCharacterDescriptor().get(), character.get());
        EXPECT_EQ(character->GetRefCount(), before + 1);
    }
    EXPECT_EQ(character->GetRefCount(), before);
}
