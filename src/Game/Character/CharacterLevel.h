#pragma once
// The level titles shown beside a character's overall level, one per five levels.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"

#include <vector>

class CharacterLevel : public onSmartObject
{
public:
    CharacterLevel(onRetainedPtr<NSString> title, onRetainedPtr<NSString> icon, onRetainedPtr<NSString> largeIcon);

    onRetainedPtr<NSString> getLevelCategoryName() const { return mTitle; }
    // The large ("_big") icon.
    onRetainedPtr<NSString> getLevelIconFilename_30x30() const { return mLargeIcon; }

private:
    onRetainedPtr<NSString> mTitle;
    [[maybe_unused]] onRetainedPtr<NSString> mIcon;
    onRetainedPtr<NSString> mLargeIcon;
};

class CharacterLevelRepository
{
public:
    static void Initialize();
    static CharacterLevelRepository* Instance() { return s_UniqueInstance; }
    static void Shutdown();

    // The title of level / 5, the last title past the table.
    onPointer<CharacterLevel const> getLevelCategoryBasedOnLevel(unsigned int level) const;

private:
    CharacterLevelRepository();

    std::vector<onPointer<CharacterLevel const>> mLevels;
    [[maybe_unused]] char const* mUndisclosedIcon;
    [[maybe_unused]] char const* mUndisclosedIconBig;

    static CharacterLevelRepository* s_UniqueInstance;
};
