#pragma once
// How the player plays, kept with the local account and saved and uploaded with it: per game
// mode the blocks popped, games started and games by outcome, play time and longest session;
// how often some screens and map zones were opened; levels earned, items bought; six tutorial
// flags. The updating code changes the counters in place through PlayerAccount::stats().

class ISerializer;

class Statistics
{
public:
    class Game
    {
    public:
        void serialize(ISerializer* serializer);
        // A finished session of `seconds`: added to the total, and the longest when longer.
        void updateTotalTimePlayed(double seconds);
        // The counter of a game-over state (1 failed, 2 completed, 3 cancelled); null for the
        // states no counter keeps (0 and 4).
        unsigned int* counterForGameOverState(int state);

        unsigned int mNumBlocksPopped = 0;
        unsigned int mNumGamesStarted = 0;
        unsigned int mNumGamesFailed = 0;    // state 1
        unsigned int mNumGamesCompleted = 0; // state 2
        unsigned int mNumGamesCancelled = 0; // state 3
        double mTotalTimePlayed = 0.0;
        double mLongestSession = 0.0;
    };

    class Tutorials
    {
    public:
        void serialize(ISerializer* serializer);

        bool mHasShownMiningRaiseBlocksPopup = false;
        bool mHasShownMiningRotationPopup = false;
        bool mHasShownSmithingChooseBlockPopup = false;
        bool mHasShownSmithingGameInstructionsPopup = false;
        bool mHasShownAlchemyGameInstructionsPopup = false;
        bool mHasCompletedIntroductoryTutorials = false;
    };

    Statistics() = default;
    void serialize(ISerializer* serializer);

    unsigned int mLevelsEarned = 0;
    unsigned int mNumItemsPurchased = 0;
    Game mMining;
    Game mAlchemy;
    Game mSmithing;
    Game mArenaCreateGhost;
    unsigned int mTownMapLaunches = 0;       // "world_map_screen"
    unsigned int mWorldMapLaunches = 0;      // "main_world_map"
    unsigned int mArenaMapLaunches = 0;      // "arena_world_map"
    unsigned int mMiningDetailsLaunches = 0; // "mining_details_screen"
    unsigned int mSmithDetailsLaunches = 0;  // "smith_details_screen"
    unsigned int mStoreScreenLaunches = 0;   // "store_screen"
    Tutorials mTutorials;
};
