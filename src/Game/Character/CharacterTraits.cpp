/*
 * Holds a fighter's state for one game and passes inventory changes on to the shared character
 * record. The queue methods append animations from the set, getCurrentStateDescriptor shows the
 * front one, and the queue's user removes it once played. Both the record and the animation set
 * may be empty, and the methods that use them test for that.
 */
#include "Game/Character/CharacterTraits.h"

CharacterTraits::CharacterTraits(onPointer<CharacterDescriptor> character, std::string name, unsigned int teamIndex,
                                 unsigned int memberIndex, onPointer<CharacterAnimationSet const> animations,
                                 int remainingHealth, int maxHealth, int remainingEnergy, int maxEnergy,
                                 std::vector<CharacterSkill> skills, std::vector<CharacterSkill> secondSkills,
                                 std::vector<CharacterSkillDescriptor> skillDescriptors)
    : mName(std::move(name)), mTeamIndex(teamIndex), mMemberIndex(memberIndex), mRemainingHealth(remainingHealth),
      mMaxHealth(maxHealth), mRemainingEnergy(remainingEnergy), mMaxEnergy(maxEnergy), mSkills(std::move(skills)),
      mSecondSkills(std::move(secondSkills)), mSkillDescriptors(std::move(skillDescriptors)),
      mAnimations(std::move(animations)), mCharacter(std::move(character))
{}

// Without a record both amounts are dropped.
void CharacterTraits::updateInventory(ResourceInventory const& delta, int crystals)
{
    if (mCharacter)
        mCharacter->updateInventory(delta, crystals);
}

float CharacterTraits::getRemainingHealthPercentage() const
{
    // A fraction, not a number out of 100: 30 of 40 gives 0.75, where integer division would give
    // 0.
    return static_cast<float>(mRemainingHealth) / static_cast<float>(mMaxHealth);
}

float CharacterTraits::getRemainingEnergyPercentage() const
{
    return static_cast<float>(mRemainingEnergy) / static_cast<float>(mMaxEnergy);
}

void CharacterTraits::queueAttack()
{
    if (mAnimations)
        mAnimationQueue.push_back(mAnimations->getAttack());
}

void CharacterTraits::queueHeavyAttack()
{
    if (mAnimations)
        mAnimationQueue.push_back(mAnimations->getHeavyAttack());
}

void CharacterTraits::queueBeenHit()
{
    if (mAnimations)
        mAnimationQueue.push_back(mAnimations->getBeenHit());
}

onPointer<AnimationDescriptor const> CharacterTraits::getCurrentStateDescriptor() const
{
    if (!mAnimationQueue.empty())
        return mAnimationQueue.front();
    return mAnimations ? mAnimations->getIdle() : onPointer<AnimationDescriptor const>();
}

// The test for an animation set comes first because getIdle is called on it; without a set the
// answer is false.
bool CharacterTraits::isIdle() const { return mAnimations && getCurrentStateDescriptor() == mAnimations->getIdle(); }
