#pragma once
// Shared set-up of the Tower tests: the block catalogue and the shipped item definitions, a local
// account whose character owns magicbooks, and a Tower game built by the mode's own factory and
// played on its model (no window: popped blocks leave on the model's clock).

#include "unit/Character/CharacterTestSupport.h"

#include "Game/BlockGame/Alchemy/AlchemyGameState.h"
#include "Game/BlockGame/Alchemy/AlchemyGameTurnPolicy.h"
#include "Game/BlockGame/Alchemy/AlchemyGameView.h"
#include "Game/BlockGame/Alchemy/AlchemyStateParameters.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Policies/WithWorldGravityOrientationPolicy.h"
#include "Game/BlockGame/States/BlockGameStatePlaying.h"
#include "Game/Magicbook.h"
#include "GameComponent/ComponentContainer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace towertest {

inline std::string shippedDefinitions()
{
    char const* source = std::getenv("QUELM_SOURCE_DIR");
    std::ifstream in(std::filesystem::path(source ? source : QUELM_SOURCE_DIR) / "resources" / "inventory.xml");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A running Tower game from the factory, with its view and model.
struct TowerGame
{
    explicit TowerGame(unsigned int magicbookId)
    {
        state = createAlchemyGameState(onPointer<ObjectFactory::IParameters>(new AlchemyStateParameters(magicbookId)));
        if (!state)
            return;
        view = onPointer<AlchemyGameView>(state->findComponentByTypeRecursively(&AlchemyGameView::s_RTTI));
        model = onPointer<BlockGameModel>(state->findComponentByTypeRecursively(&BlockGameModel::s_RTTI));
        turn = onPointer<AlchemyGameTurnPolicy>(model->getPolicies().mTurn);
        data = model->getBlockGameData();
    }
    void tick(float dt = 1.0f / 60.0f) { state->tick(dt); }
    void run(float seconds)
    {
        for (int frames = int(seconds * 60.0f + 0.5f); frames > 0; --frames)
            tick();
    }
    // Past the intro, straight into play.
    void startPlaying()
    {
        tick();
        model->activateState(new BlockGameStatePlaying(model->getPolicies(), data), onPointer<BlockGameView>(view),
                             false);
        tick();
    }
    // One swap as the board's drag makes it: the two blocks change places and the move is counted.
    void swap(int x1, int y1, int x2, int y2)
    {
        data->swapBlocks(x1, y1, x2, y2);
        model->blockSwapped();
    }

    onPointer<ComponentContainer> state;
    onPointer<AlchemyGameView> view;
    onPointer<BlockGameModel> model;
    onPointer<AlchemyGameTurnPolicy> turn;
    onPointer<BlockGameData> data;
};

class TowerTest : public chartest::CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        SkillRepository::Initialize();
        MagicbookRepository::Initialize();
        WithWorldGravityOrientationPolicy::setUsesDeviceAccelerometer(false);
        readDefinitions(shippedDefinitions());
        hero = newCharacter();
        enterLocalAccount(hero);
    }
    void TearDown() override
    {
        hero = nullptr;
        MagicbookRepository::Shutdown();
        SkillRepository::Shutdown();
        CharacterTest::TearDown();
    }

    // The shipped magicbook of the named mastery's block ("fire" ...) at a level from 1.
    static onPointer<Magicbook const> shippedMagicbook(std::string const& element, unsigned int level)
    {
        UnlockablesRepository* groups = UnlockablesRepository::Instance();
        for (unsigned int g = 0; g < groups->getNumUnlockablesGroups(); ++g) {
            onPointer<UnlockablesGroup const> group = groups->getGroupWithId(g);
            if (level > group->getNumUnlockables())
                continue;
            onPointer<Magicbook const> book(group->getUnlockableItem(level - 1)->getInventoryItem());
            if (!book)
                continue;
            std::string const name = book->getIconFilenameSmall().str();
            if (name == "magicbook_" + element + "_" + std::to_string(level) + ".png")
                return book;
        }
        return {};
    }
    onPointer<Magicbook const> ownedMagicbook(std::string const& element, unsigned int level)
    {
        onPointer<Magicbook const> book = shippedMagicbook(element, level);
        hero->addMagicbookToInventory(book);
        return book;
    }

    onPointer<CharacterDescriptor> hero;
};

} // namespace towertest
