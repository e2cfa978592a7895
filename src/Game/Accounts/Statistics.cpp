/*
 * Reads and writes the play statistics as a tree of named scopes, one for each game mode, launch
 * counter and the tutorial flags, with the same code for both directions. Serializers without keys
 * get a shorter layout: some values are skipped and three old records are added at the end. Since
 * that layout has no names to go by, the order of the io calls is part of the format and must not
 * change.
 */
#include "Game/Accounts/Statistics.h"

#include "Kernel/IO/ISerializer.h"

namespace {

// The counters share one key, so each needs a scope of its own to be told apart.
void launchCounter(ISerializer* s, char const* scope, unsigned int& count)
{
    ISerializer::Scope open(s, scope);
    s->io("num_times_launched", count);
}

} // namespace

void Statistics::Game::serialize(ISerializer* s)
{
    s->io("num_blocks_popped", mNumBlocksPopped);
    s->io("num_games_started", mNumGamesStarted);
    s->io("num_games_completed", mNumGamesCompleted);
    s->io("num_games_failed", mNumGamesFailed);
    s->io("num_games_cancelled", mNumGamesCancelled);
    s->io("total_time_played", mTotalTimePlayed);
    s->io("longest_session", mLongestSession);
}

// With a total of 100 and a longest session of 40, a session of 60 gives 160 and 60; a further one
// of 50 gives 210 and leaves 60.
void Statistics::Game::updateTotalTimePlayed(double seconds)
{
    mTotalTimePlayed += seconds;
    if (seconds > mLongestSession)
        mLongestSession = seconds;
}

// Returns the counter's address so that the caller can change it in place; the caller must check
// for null first.
unsigned int* Statistics::Game::counterForGameOverState(int state)
{
    switch (state) {
    case 1:
        return &mNumGamesFailed;
    case 2:
        return &mNumGamesCompleted;
    case 3:
        return &mNumGamesCancelled;
    default:
        return nullptr;
    }
}

void Statistics::Tutorials::serialize(ISerializer* s)
{
    s->io("has_shown_mining_raise_blocks_popup", mHasShownMiningRaiseBlocksPopup);
    s->io("has_shown_mining_rotation_popup", mHasShownMiningRotationPopup);
    s->io("has_shown_smithing_choose_block_popup", mHasShownSmithingChooseBlockPopup);
    // The unkeyed form holds only the three flags above; when it is read, the other three keep the
    // values they had.
    if (!s->supportsKeys())
        return;
    s->io("has_shown_smithing_game_instructions_popup", mHasShownSmithingGameInstructionsPopup);
    s->io("has_shown_alchemy_game_instructions_popup", mHasShownAlchemyGameInstructionsPopup);
    s->io("has_completed_introductory_tutorials", mHasCompletedIntroductoryTutorials);
}

void Statistics::serialize(ISerializer* s)
{
    {
        ISerializer::Scope scope(s, "mining");
        mMining.serialize(s);
    }
    {
        ISerializer::Scope scope(s, "smithing");
        mSmithing.serialize(s);
    }
    {
        ISerializer::Scope scope(s, "alchemy");
        mAlchemy.serialize(s);
    }
    // Skipped as a group in the unkeyed form, where these values would shift everything that
    // follows.
    if (s->supportsKeys()) {
        {
            ISerializer::Scope scope(s, "arenaCreateGhost");
            mArenaCreateGhost.serialize(s);
        }
        launchCounter(s, "main_world_map", mWorldMapLaunches);
        launchCounter(s, "arena_world_map", mArenaMapLaunches);
    }
    launchCounter(s, "world_map_screen", mTownMapLaunches);
    launchCounter(s, "mining_details_screen", mMiningDetailsLaunches);
    launchCounter(s, "smith_details_screen", mSmithDetailsLaunches);
    launchCounter(s, "store_screen", mStoreScreenLaunches);
    {
        ISerializer::Scope scope(s, "tutorials");
        mTutorials.serialize(s);
    }
    s->io("levels_earned", mLevelsEarned);
    s->io("num_items_purchased", mNumItemsPurchased);
    // The locals only keep the unkeyed layout complete: reading passes over the three values and
    // drops them, writing puts out three zeros.
    if (!s->supportsKeys()) {
        // Older files kept the best records here; the character holds them now.
        unsigned int longestChain = 0, largestCombo = 0, mostBlocksPopped = 0;
        s->io("longest_chain", longestChain);
        s->io("largest_combo", largestCombo);
        s->io("most_blocks_popped", mostBlocksPopped);
    }
}
