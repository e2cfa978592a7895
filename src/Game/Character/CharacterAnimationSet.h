/*
 * Groups four shared, read-only animation descriptors that are given together at construction and
 * afterwards handed out through getters, with no setters to swap a single one.
 */
#pragma once
// The four animations an in-game actor plays.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Graphics/Sprite/AnimationDescriptor.h"

class CharacterAnimationSet : public onSmartObject
{
public:
    using Animation = onPointer<AnimationDescriptor const>;

    // The pointers are taken by value and moved into place, sparing a second copy; none is
    // checked, so an empty one comes back empty from its getter.
    CharacterAnimationSet(Animation idle, Animation attack, Animation heavyAttack, Animation beenHit)
        : mIdle(std::move(idle)), mAttack(std::move(attack)), mHeavyAttack(std::move(heavyAttack)),
          mBeenHit(std::move(beenHit))
    {}

    Animation const& getIdle() const { return mIdle; }
    Animation const& getAttack() const { return mAttack; }
    Animation const& getHeavyAttack() const { return mHeavyAttack; }
    Animation const& getBeenHit() const { return mBeenHit; }

private:
    Animation mIdle;
    Animation mAttack;
    Animation mHeavyAttack;
    Animation mBeenHit;
};

// Placeholders of the duel prototype's skills: nothing reads them.
class CharacterSkill : public onSmartObject
{
};
class CharacterSkillDescriptor : public onSmartObject
{
};
