// What of an account counts as the player's progress: one row per thing a player does, and
// whether a copy that did only that was played (and so, meeting a copy played elsewhere, is left
// to the player's choice) or only looked (and gives way to the other without a question).

#include "unit/Accounts/AccountTestSupport.h"
#include "unit/Blocks/MasterySupport.h"

#include "Game/Accounts/AccountCopies.h"
#include "Game/Accounts/AccountProgress.h"
#include "Game/Blueprint.h"
#include "Game/Equipment.h"
#include "Game/InventoryItemRepository.h"

#include <functional>

namespace account_progress_test {

using AccountCopies::Outcome;

class AccountProgressTest : public accounttest::AccountTest
{
protected:
    void SetUp() override
    {
        accounttest::AccountTest::SetUp();
        // One mastery of two levels, before any character is made (a character holds a level
        // per mastery).
        masterytest::addMastery(100, 2);
    }
    // The account as the service holds it at the revision both copies were last in step with.
    static onPointer<PlayerAccount> base()
    {
        onPointer<PlayerAccount> account(new PlayerAccount(1u, "Wren"));
        account->setCharacterSummaryByRemoteId(ResourceId<CharacterSummary>(7u, IResourceId::kRemote));
        account->getCharacter()->updateInventory(ResourceInventory(), 15);
        account->stats().mMining.mNumGamesStarted = 1;
        account->stats().mMining.mTotalTimePlayed = 90.0;
        account->stats().mWorldMapLaunches = 1;
        return account;
    }
    static onPointer<Blueprint const> newBlueprint()
    {
        onPointer<IInventoryItem> blueprint(
            new Blueprint(ResourceInventory(), ResourceInventory(), 60.0f, 100, -1, "bp.png", "Blueprint", "", 0));
        InventoryItemRepository::Instance()->registerItem(blueprint);
        return onPointer<Blueprint const>(static_cast<Blueprint const*>(blueprint.get()));
    }
};

TEST_F(AccountProgressTest, WhatThePlayerMadeIsProgressAndWhatThePlayerLookedAtIsNot)
{
    using Change = std::function<void(PlayerAccount&, CharacterDescriptor&)>;
    struct Row
    {
        char const* what;
        Change change;
        bool progress;
    };
    Row const rows[] = {
        // Played.
        {"a Mine game started", [](PlayerAccount& a, CharacterDescriptor&) { ++a.stats().mMining.mNumGamesStarted; },
         true},
        {"a Smith game completed",
         [](PlayerAccount& a, CharacterDescriptor&) { ++a.stats().mSmithing.mNumGamesCompleted; }, true},
        {"a Tower game failed", [](PlayerAccount& a, CharacterDescriptor&) { ++a.stats().mAlchemy.mNumGamesFailed; },
         true},
        {"a game quit", [](PlayerAccount& a, CharacterDescriptor&) { ++a.stats().mMining.mNumGamesCancelled; }, true},
        {"blocks popped", [](PlayerAccount& a, CharacterDescriptor&) { a.stats().mMining.mNumBlocksPopped += 40; },
         true},
        {"time played", [](PlayerAccount& a, CharacterDescriptor&) { a.stats().mMining.updateTotalTimePlayed(12.5); },
         true},
        {"crystals earned", [](PlayerAccount&, CharacterDescriptor& c) { c.updateInventory(ResourceInventory(), 12); },
         true},
        {"crystals spent", [](PlayerAccount&, CharacterDescriptor& c) { c.decreaseNumCrystalsBy(5); }, true},
        {"resources mined",
         [](PlayerAccount&, CharacterDescriptor& c) {
             ResourceInventory mined;
             mined.adjustResource(2, 3.0f);
             c.updateInventory(mined, 0);
         },
         true},
        {"experience", [](PlayerAccount&, CharacterDescriptor& c) { c.addXPTowardsNextUnlockable(4.0f); }, true},
        {"a mastery level", [](PlayerAccount&, CharacterDescriptor& c) { masterytest::restore(c, {{0, 1}}); }, true},
        {"a level earned", [](PlayerAccount& a, CharacterDescriptor&) { ++a.stats().mLevelsEarned; }, true},
        {"an item bought", [](PlayerAccount& a, CharacterDescriptor&) { ++a.stats().mNumItemsPurchased; }, true},
        {"a blueprint owned", [](PlayerAccount&, CharacterDescriptor& c) { c.addItemToInventory(newBlueprint()); },
         true},
        {"a weapon owned",
         [](PlayerAccount&, CharacterDescriptor& c) {
             onPointer<IInventoryItem> weapon(new Equipment(EQUIPMENT_TYPE_WEAPON, "w.png", "Weapon", "", {}, {}));
             InventoryItemRepository::Instance()->registerItem(weapon);
             c.addItemToInventory(onPointer<IInventoryItem const>(weapon.get()));
         },
         true},
        {"a record chain",
         [](PlayerAccount&, CharacterDescriptor& c) {
             BlockGameStats record;
             record.mHighestMultiplier = 6;
             c.updateBlockGameStatsIfBetter(record);
         },
         true},
        {"the character renamed", [](PlayerAccount&, CharacterDescriptor& c) { c.setCharacterName("Rowan"); }, true},
        {"the class changed", [](PlayerAccount& a, CharacterDescriptor&) { a.changeCharacterClassification(0); },
         true},
        // Looked at.
        {"the world map opened", [](PlayerAccount& a, CharacterDescriptor&) { ++a.stats().mWorldMapLaunches; },
         false},
        {"the town opened", [](PlayerAccount& a, CharacterDescriptor&) { ++a.stats().mTownMapLaunches; }, false},
        {"the arena opened", [](PlayerAccount& a, CharacterDescriptor&) { ++a.stats().mArenaMapLaunches; }, false},
        {"the Mine's screen opened", [](PlayerAccount& a, CharacterDescriptor&) { ++a.stats().mMiningDetailsLaunches; },
         false},
        {"the Smith's screen opened", [](PlayerAccount& a, CharacterDescriptor&) { ++a.stats().mSmithDetailsLaunches; },
         false},
        {"the store opened", [](PlayerAccount& a, CharacterDescriptor&) { ++a.stats().mStoreScreenLaunches; }, false},
        {"a tutorial pop-up shown",
         [](PlayerAccount& a, CharacterDescriptor&) { a.stats().mTutorials.mHasShownMiningRotationPopup = true; },
         false},
        {"an Academy tip seen", [](PlayerAccount&, CharacterDescriptor& c) { c.setHintViewed(4); }, false},
        {"every tip seen", [](PlayerAccount&, CharacterDescriptor& c) { c.setAllHintsCompleted(true); }, false},
        // Who and when.
        {"played at another time", [](PlayerAccount& a, CharacterDescriptor&) { a.notePlayedAt(1.8e9); }, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        onPointer<PlayerAccount> const here = base();
        std::string const baseProgress = AccountProgress::fingerprintOf(*base());
        row.change(*here, *here->getCharacter());
        EXPECT_EQ(AccountCopies::sameProgress(*here, *base()), !row.progress);
        // The service's copy was played elsewhere since (a revision later, more crystals and games).
        onPointer<PlayerAccount> const elsewhere = base();
        elsewhere->getCharacter()->updateInventory(ResourceInventory(), 12);
        ++elsewhere->stats().mMining.mNumGamesStarted;
        EXPECT_EQ(AccountCopies::meet({*here, 2, true, baseProgress}, {*elsewhere, 3}),
                  row.progress ? Outcome::Choose : Outcome::TakeService);
        // Or only looked at elsewhere: this copy is the successor when it was played.
        onPointer<PlayerAccount> const looked = base();
        ++looked->stats().mWorldMapLaunches;
        looked->getCharacter()->setHintViewed(2);
        EXPECT_EQ(AccountCopies::meet({*here, 2, true, baseProgress}, {*looked, 3}),
                  row.progress ? Outcome::KeepLocal : Outcome::TakeService);
        // The service still at the base: nothing went on elsewhere, and this copy is handed over
        // with what was played or looked at here.
        EXPECT_EQ(AccountCopies::meet({*here, 2, true, baseProgress}, {*base(), 2}), Outcome::KeepLocal);
    }
}

// Every value an account holds, with items, masteries, hints and records in it, is named by the
// table: a field added to the account is classified on purpose.
TEST_F(AccountProgressTest, EveryValueOfTheAccountIsNamedByTheTable)
{
    onPointer<PlayerAccount> const account = base();
    CharacterDescriptor& character = *account->getCharacter();
    masterytest::restore(character, {{0, 2}});
    onPointer<Blueprint const> const blueprint = newBlueprint();
    character.addItemToInventory(blueprint);
    character.incrementBlueprintTries(blueprint);
    character.setHintViewed(3);
    account->stats().mTutorials.mHasCompletedIntroductoryTutorials = true;
    std::vector<AccountProgress::Value> const values = AccountProgress::valuesOf(*account);
    ASSERT_GT(values.size(), 60u);
    for (AccountProgress::Value const& value : values)
        EXPECT_TRUE(AccountProgress::isNamed(value.path)) << value.path;
    // A value the table does not name counts as progress.
    EXPECT_EQ(AccountProgress::kindOf("statistic/something_new"), AccountProgress::Kind::Progress);
    EXPECT_EQ(AccountProgress::kindOf("character/specification/unlockable_level_12"), AccountProgress::Kind::Counted);
    EXPECT_EQ(AccountProgress::kindOf("statistic/main_world_map/num_times_launched"), AccountProgress::Kind::Looked);
    EXPECT_EQ(AccountProgress::kindOf("statistic/main_world_mapping"), AccountProgress::Kind::Progress);
}

} // namespace account_progress_test
