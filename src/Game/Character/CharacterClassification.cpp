#include "Game/Character/CharacterClassification.h"

#include <limits>

CharacterClassification::CharacterClassification(int uniqueId, onRetainedPtr<NSString> name,
                                                 onRetainedPtr<NSString> description, onRetainedPtr<NSString> portrait,
                                                 onRetainedPtr<NSString> fullBody)
    : mUniqueId(uniqueId), mName(std::move(name)), mDescription(std::move(description)), mPortrait(std::move(portrait)),
      mFullBody(std::move(fullBody))
{}

CharacterClassificationRepository* CharacterClassificationRepository::s_UniqueInstance = nullptr;

void CharacterClassificationRepository::Initialize()
{
    CharacterClassificationRepository* fresh = new CharacterClassificationRepository();
    if (s_UniqueInstance != fresh)
        delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void CharacterClassificationRepository::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

CharacterClassificationRepository::CharacterClassificationRepository()
    : mUndisclosedPortrait("character_portrait_undisclosed.png"), mUndisclosedFullBody("CharacterPortraitEmpty.png")
{
    mInvalid = new CharacterClassification(-1, "Invalid", "Invalid", "character_portrait_undisclosed.png",
                                           "CharacterPortraitEmpty.png");
    mMale = new CharacterClassification(0, "Id", "An animalistic character that lives to eat and breath.",
                                        "character_male_cropped_head.png", "character_male_portrait.png");
    mFemale = new CharacterClassification(1, "Elder Ego", "Wise nature being.", "character_female_cropped_head.png",
                                          "character_female_portrait.png");
    for (auto const& classification : {mInvalid, mMale, mFemale})
        mClassifications.emplace(classification->getUniqueID() + 1, classification);
}

onPointer<CharacterClassification> CharacterClassificationRepository::getClassificationWithID(int id) const
{
    // A plain lookup: no empty entry is left behind for an unknown id, so the map never changes
    // after launch and concurrent lookups stay safe.
    // Keys are ids plus one (the invalid class, -1, is key 0); an id with no key (below -1, or
    // the largest int, whose key would overflow) names no class.
    if (id < -1 || id == std::numeric_limits<int>::max())
        return onPointer<CharacterClassification>();
    auto found = mClassifications.find(id + 1);
    return found == mClassifications.end() ? onPointer<CharacterClassification>() : found->second;
}
