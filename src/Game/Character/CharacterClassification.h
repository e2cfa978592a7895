#pragma once
// The character classes a player can choose, and the catalogue that finds them by id (-1 is the
// class of a character that has not chosen one).

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"

#include <map>

class CharacterClassification : public onSmartObject
{
public:
    CharacterClassification(int uniqueId, onRetainedPtr<NSString> name, onRetainedPtr<NSString> description,
                            onRetainedPtr<NSString> portrait, onRetainedPtr<NSString> fullBody);

    int getUniqueID() const { return mUniqueId; }
    onRetainedPtr<NSString> getName() const { return mName; }
    onRetainedPtr<NSString> getPortraitFilename() const { return mPortrait; }
    onRetainedPtr<NSString> getFullBodyFilename() const { return mFullBody; }

private:
    int mUniqueId;
    onRetainedPtr<NSString> mName;
    onRetainedPtr<NSString> mDescription;
    onRetainedPtr<NSString> mPortrait;
    onRetainedPtr<NSString> mFullBody;
};

class CharacterClassificationRepository
{
public:
    static void Initialize();
    static CharacterClassificationRepository* Instance() { return s_UniqueInstance; }
    static void Shutdown();

    // The class of that id, or empty. Read-only after launch, so both threads may ask.
    onPointer<CharacterClassification> getClassificationWithID(int id) const;
    onPointer<CharacterClassification> getCraftingMaleCharacterClassification() const { return mMale; }
    onPointer<CharacterClassification> getCraftingFemaleCharacterClassification() const { return mFemale; }

private:
    CharacterClassificationRepository();

    std::map<int, onPointer<CharacterClassification>> mClassifications;
    onPointer<CharacterClassification> mMale;
    onPointer<CharacterClassification> mFemale;
    onPointer<CharacterClassification> mInvalid;
    [[maybe_unused]] char const* mUndisclosedPortrait;
    [[maybe_unused]] char const* mUndisclosedFullBody;

    static CharacterClassificationRepository* s_UniqueInstance;
};
