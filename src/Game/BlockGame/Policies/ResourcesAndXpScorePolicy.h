#pragma once
// Points, resources and experience: every matched block gets a score orb (and, where the mode
// wants, a resource orb) that counts when it arrives; experience goes to the character at once
// as half the step's points; at game over resources and the score as crystals go to the
// character as the mode wants. Changes are told to the board's listeners.

#include "Game/BlockGame/Policies/IScorePolicy.h"

class CharacterDescriptor;
class BlockData;

class ResourcesAndXpScorePolicy : public IScorePolicy
{
public:
    ON_DECLARE_RTTI

    ResourcesAndXpScorePolicy(bool awardExperience, bool resourcesToCharacter, bool scoreToCrystals,
                              bool queueResourceOrbs, CharacterDescriptor* character, BlockGameData* data);

    void serialize(ISerializer* s) override;
    void onBlocksCleared(MatchedBlocks const& matched, onPointer<BlockGameData> data,
                         onPointer<BlockGameView> view) override;
    void onGameOver() override;
    void adjustCurrentScore(float points, float chainLength) override;
    float getCurrentScore() const override { return mScore; }
    std::vector<float> const& getCollectedResources() const override { return mCollected; }
    void adjustResourcesCollected(onPointer<BlockData const> type, float amount);

    bool awardsExperience() const { return mAwardExperience; }
    bool givesResourcesToCharacter() const { return mResourcesToCharacter; }
    bool turnsScoreToCrystals() const { return mScoreToCrystals; }
    bool queuesResourceOrbs() const { return mQueueResourceOrbs; }
    // What the character received at the last game over.
    unsigned int getCrystalsHandedOver() const { return mCrystalsHandedOver; }
    std::vector<float> const& getResourcesHandedOver() const { return mResourcesHandedOver; }

private:
    void notify(char const* key, float oldValue, float newValue);

    float mScore = 0.0f;
    std::vector<float> mCollected;
    bool mAwardExperience;
    bool mScoreToCrystals;
    bool mResourcesToCharacter;
    bool mQueueResourceOrbs;
    CharacterDescriptor* mCharacter;
    BlockGameData* mData;
    bool mIsScoreAllowedToChange = true;
    unsigned int mCrystalsHandedOver = 0;
    std::vector<float> mResourcesHandedOver;
};

// Keeps no score and no resources (the Tower).
class NoTrackingScorePolicy : public IScorePolicy
{
public:
    void onBlocksCleared(MatchedBlocks const&, onPointer<BlockGameData>, onPointer<BlockGameView>) override {}
    void adjustCurrentScore(float, float) override {}
    float getCurrentScore() const override { return 0.0f; }
    std::vector<float> const& getCollectedResources() const override { return mNone; }

private:
    std::vector<float> mNone;
};
