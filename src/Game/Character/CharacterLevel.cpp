/*
 * Builds a fixed table of eight level titles, each with a small and a large icon name, and picks
 * one from a character's overall level. Initialize fills the table and must run first, since
 * Instance gives null until then and again after Shutdown. A lookup changes nothing in the table.
 */
#include "Game/Character/CharacterLevel.h"

#include <cstdio>

CharacterLevel::CharacterLevel(onRetainedPtr<NSString> title, onRetainedPtr<NSString> icon,
                               onRetainedPtr<NSString> largeIcon)
    : mTitle(std::move(title)), mIcon(std::move(icon)), mLargeIcon(std::move(largeIcon))
{}

CharacterLevelRepository* CharacterLevelRepository::s_UniqueInstance = nullptr;

void CharacterLevelRepository::Initialize()
{
    CharacterLevelRepository* fresh = new CharacterLevelRepository();
    if (s_UniqueInstance != fresh)
        delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void CharacterLevelRepository::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

CharacterLevelRepository::CharacterLevelRepository()
    : mUndisclosedIcon("level_icon_undisclosed.png"), mUndisclosedIconBig("level_icon_undisclosed_big.png")
{
    static char const* const kTitles[] = {"Neophyte",   "Underling", "Novice", "Apprentice",
                                          "Journeyman", "Craftsman", "Master", "Enlightened"};
    char icon[32];
    char large[32];
    for (int i = 0; i < 8; ++i) {
        std::snprintf(icon, sizeof icon, "level_icon%02d.png", i + 1);
        std::snprintf(large, sizeof large, "level_icon%02d_big.png", i + 1);
        mLevels.push_back(onPointer<CharacterLevel const>(new CharacterLevel(kTitles[i], icon, large)));
    }
}

onPointer<CharacterLevel const> CharacterLevelRepository::getLevelCategoryBasedOnLevel(unsigned int level) const
{
    // Levels 0 to 4 give Neophyte and 5 to 9 Underling. Level 40 gives index 8, one past the
    // table, and so falls back to Enlightened.
    std::size_t const index = level / 5;
    return index < mLevels.size() ? mLevels[index] : mLevels.back();
}
