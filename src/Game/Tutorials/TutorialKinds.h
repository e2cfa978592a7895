#pragma once
// The trigger kinds of the popup tutorials. Each reads the snapshot of the tutorial repository
// (held locked by the flow for the whole tick), the hint state, the local character or the
// running block game. Game thread.

#include "Common/onRetainedPtr.h"
#include "Game/Tutorials/PopupTutorial.h"

#include <typeinfo>

class CharacterDescriptor;

// On the map zone with that name, the map running uncovered.
class MapZonePopupTutorial : public PopupTutorial
{
public:
    MapZonePopupTutorial(std::string text, std::string buttonText, unsigned int anchors, onRetainedPtr<NSString> zone)
        : PopupTutorial(std::move(text), std::move(buttonText), anchors), mZoneName(std::move(zone))
    {}
    bool shouldExecute() const override;

private:
    onRetainedPtr<NSString> mZoneName;
};

// The world zone, once the local character has a class and a name.
class WelcomeWorldTutorial : public MapZonePopupTutorial
{
public:
    WelcomeWorldTutorial(std::string text, std::string buttonText, unsigned int anchors);
    bool shouldExecute() const override;
};

// A menu screen of exactly that class on top of the menus that cover the game.
class MenuScreenPopupTutorial : public PopupTutorial
{
public:
    MenuScreenPopupTutorial(std::string text, std::string buttonText, unsigned int anchors,
                            std::type_info const& screenClass)
        : PopupTutorial(std::move(text), std::move(buttonText), anchors), mMenuScreenClass(&screenClass)
    {}
    bool shouldExecute() const override;

private:
    std::type_info const* mMenuScreenClass;
};

// The Smith's location screen while the character owns an uncompleted blueprint it can pay for.
class SmithDetailsTutorial : public MenuScreenPopupTutorial
{
public:
    SmithDetailsTutorial(std::string text, std::string buttonText, unsigned int anchors);
    bool shouldExecute() const override;
};

// The Tower's location screen while the character owns an uncompleted magicbook it can pay for.
class TowerDetailsTutorial : public MenuScreenPopupTutorial
{
public:
    TowerDetailsTutorial(std::string text, std::string buttonText, unsigned int anchors);
    bool shouldExecute() const override;
};

// The arena zone, once hint 23 is viewed.
class GoToBattleGroundsTutorial : public PopupTutorial
{
public:
    static constexpr int kRequiredHint = 23;
    using PopupTutorial::PopupTutorial;
    bool shouldExecute() const override;
};

// The mode's game running uncovered (3 marathon, 4 smithing, 5 alchemy).
class GameModePopupTutorial : public PopupTutorial
{
public:
    GameModePopupTutorial(std::string text, std::string buttonText, unsigned int anchors, int gameMode)
        : PopupTutorial(std::move(text), std::move(buttonText), anchors), mGameMode(gameMode)
    {}
    bool shouldExecute() const override;

private:
    int mGameMode;
};

class MineObjectiveTutorial : public GameModePopupTutorial
{
public:
    using GameModePopupTutorial::GameModePopupTutorial;
};

class SmithObjectiveTutorial : public GameModePopupTutorial
{
public:
    using GameModePopupTutorial::GameModePopupTutorial;
};

class TowerObjectiveTutorial : public GameModePopupTutorial
{
public:
    using GameModePopupTutorial::GameModePopupTutorial;
};

// The board has blocks close to the top.
class BlocksNearTopTutorial : public GameModePopupTutorial
{
public:
    using GameModePopupTutorial::GameModePopupTutorial;
    bool shouldExecute() const override;
};

// The running game has made at least that many chained fire-block matches.
class ChainingTutorial : public GameModePopupTutorial
{
public:
    ChainingTutorial(std::string text, std::string buttonText, unsigned int anchors, int gameMode,
                     unsigned int requiredChainedMatches)
        : GameModePopupTutorial(std::move(text), std::move(buttonText), anchors, gameMode),
          mRequiredChainedMatches(requiredChainedMatches)
    {}
    bool shouldExecute() const override;

private:
    unsigned int mRequiredChainedMatches;
};

// The player brought at least one weapon block into the game.
class PlaceWeaponTutorial : public GameModePopupTutorial
{
public:
    using GameModePopupTutorial::GameModePopupTutorial;
    bool shouldExecute() const override;
};

namespace TutorialTriggers {
// Whether the character owns an uncompleted blueprint (or magicbook) whose whole-unit resource
// cost it can pay. An owned entry whose item is no longer in the catalogue is skipped.
bool ownsPayableBlueprint(CharacterDescriptor const& character);
bool ownsPayableMagicbook(CharacterDescriptor const& character);
} // namespace TutorialTriggers
