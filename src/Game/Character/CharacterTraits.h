#pragma once
// The character as one game sees it: the record, a fighter's health and energy, and a queue of
// animations to play. The game modes care only about the record.

#include "Common/onPointer.h"
#include "Game/Character/CharacterAnimationSet.h"
#include "Game/Character/CharacterDescriptor.h"

#include <deque>
#include <string>
#include <vector>

class CharacterTraits
{
public:
    CharacterTraits(onPointer<CharacterDescriptor> character, std::string name, unsigned int teamIndex,
                    unsigned int memberIndex, onPointer<CharacterAnimationSet const> animations, int remainingHealth,
                    int maxHealth, int remainingEnergy, int maxEnergy, std::vector<CharacterSkill> skills,
                    std::vector<CharacterSkill> secondSkills, std::vector<CharacterSkillDescriptor> skillDescriptors);

    onPointer<CharacterDescriptor> getCharacterDescriptor() const { return mCharacter; }
    // The actor's own name (it may differ from the record's).
    std::string const& getName() const { return mName; }
    // Hands both to the record, which marks the account.
    void updateInventory(ResourceInventory const& delta, int crystals);

    int getMaxHealth() const { return mMaxHealth; }
    int getRemainingHealth() const { return mRemainingHealth; }
    void setRemainingHealth(int health) { mRemainingHealth = health; }
    float getRemainingHealthPercentage() const;
    float getRemainingEnergyPercentage() const;
    unsigned int getTeamIndex() const { return mTeamIndex; }
    unsigned int getMemberIndex() const { return mMemberIndex; }

    void queueAttack();
    void queueHeavyAttack();
    void queueBeenHit();
    // The oldest queued animation, or idle when none is queued.
    onPointer<AnimationDescriptor const> getCurrentStateDescriptor() const;
    bool isIdle() const;
    // Its user takes animations off the front once they have played.
    std::deque<onPointer<AnimationDescriptor const>>& getAnimationQueue() { return mAnimationQueue; }

private:
    std::string mName;
    unsigned int mTeamIndex;
    unsigned int mMemberIndex;
    int mRemainingHealth;
    int mMaxHealth;
    int mRemainingEnergy;
    int mMaxEnergy;
    std::vector<CharacterSkill> mSkills;
    std::vector<CharacterSkill> mSecondSkills;
    std::vector<CharacterSkillDescriptor> mSkillDescriptors;
    onPointer<CharacterAnimationSet const> mAnimations;
    std::deque<onPointer<AnimationDescriptor const>> mAnimationQueue;
    onPointer<CharacterDescriptor> mCharacter;
};
