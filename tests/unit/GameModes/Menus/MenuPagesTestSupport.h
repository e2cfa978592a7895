#pragma once
// The menu pages' tests: the block, class, level and item catalogues filled from the shipped item
// definitions, and a local account whose character the pages show.

#include "unit/GameModes/Smith/SmithTestSupport.h"

#include "Game/Character/CharacterLevel.h"
#include "Host/QuartzCore/AnimationEngine.h"

namespace menutest {

class MenuPagesTest : public smithtest::SmithTest
{
protected:
    void SetUp() override
    {
        smithtest::SmithTest::SetUp();
        MagicbookRepository::Initialize();
        CharacterLevelRepository::Initialize();
        ca::AnimationEngine::shared().reset();
        ca::AnimationEngine::shared().setFixedStep(true, 100);
        hero = onPointer<CharacterDescriptor>(new CharacterDescriptor(
            "Ravo", CharacterClassificationRepository::Instance()->getCraftingMaleCharacterClassification()));
        AccountRepository::Instance()->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(hero)));
    }
    void TearDown() override
    {
        // Sheets that slid in finish before their views go.
        ca::AnimationEngine& engine = ca::AnimationEngine::shared();
        for (int frame = 0; frame < 60; ++frame) {
            engine.advance(1.0 / 60);
            engine.tick();
        }
        engine.reset();
        hero = nullptr;
        CharacterLevelRepository::Shutdown();
        MagicbookRepository::Shutdown();
        smithtest::SmithTest::TearDown();
    }

    // Mastery levels of the first level in the named groups (0: Sorcerer, 6: Fire) and crystals.
    void unlockFirstLevels(std::initializer_list<unsigned int> groups, int crystals)
    {
        for (unsigned int g : groups)
            hero->increaseUnlockableLevel(g);
        hero->updateInventory(ResourceInventory(), crystals);
    }

    onPointer<CharacterDescriptor> hero;
};

} // namespace menutest
