#pragma once
// The small catalogues beside the item registry: the scrolls built in code, and the generic icon
// file names shown for items of each kind.

#include "Common/onRetainedPtr.h"
#include "Game/IInventoryItem.h"

#include <vector>

// Singleton convention shared by the five catalogues.
template <typename T> class ItemCatalogueSingleton
{
public:
    static void Initialize()
    {
        T* fresh = new T();
        if (s_UniqueInstance != fresh)
            delete s_UniqueInstance;
        s_UniqueInstance = fresh;
    }
    static T* Instance() { return s_UniqueInstance; }
    static void Shutdown()
    {
        delete s_UniqueInstance;
        s_UniqueInstance = nullptr;
    }

private:
    static inline T* s_UniqueInstance = nullptr;
};

// Builds and registers the three scrolls (ids 1 to 3 in a fresh registry).
class ScrollRepository : public ItemCatalogueSingleton<ScrollRepository>
{
public:
    ScrollRepository();

private:
    [[maybe_unused]] char const* mScrollIcon;
};

class SkillRepository : public ItemCatalogueSingleton<SkillRepository>
{
public:
    SkillRepository();
    onRetainedPtr<NSString> getGenericSkillIconFilename_20x20() const { return mGenericIcon; }
    onRetainedPtr<NSString> getDefaultSkillIconFilename_100x75() const { return mDefaultPicture; }

private:
    char const* mGenericIcon;
    [[maybe_unused]] char const* mSecondIcon;
    char const* mDefaultPicture;
    [[maybe_unused]] std::vector<char const*> mGestureIcons;
};

class EquipmentRepository : public ItemCatalogueSingleton<EquipmentRepository>
{
public:
    EquipmentRepository();
    onRetainedPtr<NSString> getDefaultEquipmentIconFilename_100x75() const { return mDefaultPicture; }
    // The icon of a type 0 to 3; the generic weapon icon for any other value.
    onRetainedPtr<NSString> getGenericEquipmentIconFilenameByType_20x20(EquipmentType type) const;

private:
    [[maybe_unused]] char const* mFirstIcon;
    [[maybe_unused]] char const* mSecondIcon;
    char const* mDefaultPicture;
    std::vector<char const*> mIconsByType;
};

class MagicbookRepository : public ItemCatalogueSingleton<MagicbookRepository>
{
public:
    MagicbookRepository();
    onRetainedPtr<NSString> getGenericMagicbookIconFilenameSolved_20x20() const { return mSolvedIcon; }
    onRetainedPtr<NSString> getGenericMagicbookIconFilenameNotSolved_20x20() const { return mNotSolvedIcon; }

private:
    char const* mSolvedIcon;
    char const* mNotSolvedIcon;
};

class BlueprintRepository : public ItemCatalogueSingleton<BlueprintRepository>
{
public:
    BlueprintRepository();
    onRetainedPtr<NSString> getGenericBlueprintIconFilenameNotSolved_20x20() const { return mNotSolvedIcon; }

private:
    [[maybe_unused]] char const* mSolvedIcon;
    char const* mNotSolvedIcon;
};
