/*
 * Counts the Tower's turns and decides how a game ends. A change of device orientation spends a
 * turn; isSpecialGameOver weighs the board and the turns left through endRule, and nviOnGameOver
 * carries out the result: it rewards a solved magicbook, changes the music and shows the closing
 * page. The pause page and the closing pages are fed the same kind of state, made by
 * makeMenuState. The turn counts go through serialize, while the magicbook history comes in by the
 * constructor and is not saved here.
 */
#include "Game/BlockGame/Alchemy/AlchemyGameTurnPolicy.h"

#include "Audio/AQWrapper.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/InGameMenu/Alchemy/AlchemyGameOverViews.h"
#include "Game/InGameMenu/Alchemy/AlchemyPausedView.h"
#include "Game/InventoryItemRepository.h"
#include "Game/Magicbook.h"
#include "Game/Skill.h"
#include "Host/Foundation/Log.h"
#include "Kernel/IO/ISerializer.h"
#include "Platform/FrontController.h"

namespace {

// Null where there is no account repository or no local account, so callers have to test the
// result.
onPointer<CharacterDescriptor> playerCharacter()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}

void playStream(char const* name)
{
    if (AQWrapper* audio = AQWrapper::Instance())
        audio->playStream(name);
}

} // namespace

AlchemyGameTurnPolicy::AlchemyGameTurnPolicy(IScorePolicy* scorePolicy, std::unique_ptr<CharacterTraits> actor,
                                             int numTurns, onPointer<MagicbookWithHistory const> history)
    : ITurnPolicy(scorePolicy), mMagicbookHistory(std::move(history)), mCharacterTraits(std::move(actor)),
      mTotalTurns(numTurns), mTurnsLeft(numTurns)
{}

AlchemyGameTurnPolicy::~AlchemyGameTurnPolicy() = default;

// The counter is read once here, so the menu state is given the turns left at this moment, along
// with a pointer to this very policy.
std::unique_ptr<SpecialGameStateForAlchemyMenu> AlchemyGameTurnPolicy::makeMenuState(BlockGameData const& data)
{
    return std::make_unique<SpecialGameStateForAlchemyMenu>(data.getBlockSet(), mTotalTurns, mTurnsLeft.load(),
                                                            onPointer<AlchemyGameTurnPolicy>(this));
}

void AlchemyGameTurnPolicy::getIntroductoryText(std::vector<std::string>& texts) const
{
    texts.emplace_back(kIntroductoryText);
}

std::string AlchemyGameTurnPolicy::getGameOverText(GameOverState state) const
{
    return state == kGameCompleted ? kCompletedText : kFailedText;
}

ns::Ref<ui::ViewController> AlchemyGameTurnPolicy::getSummaryController(onPointer<BlockGameData> data)
{
    if (!data)
        return {};
    std::unique_ptr<SpecialGameStateForAlchemyMenu> state = makeMenuState(*data);
    return ns::make<AlchemyPausedView>(state);
}

void AlchemyGameTurnPolicy::notifyOfOrientation(UIDeviceOrientation orientation)
{
    UIDeviceOrientation const last = mLastOrientation;
    // A repeated report of the same orientation is free: starting from portrait, the reports
    // portrait, left, left cost one turn. Nothing here stops the count at 0, so endRule has to
    // accept negative values too.
    mLastOrientation = orientation;
    if (orientation != last)
        --mTurnsLeft;
}

void AlchemyGameTurnPolicy::pauseTheGame(onPointer<BlockGameData> data)
{
    // The local Ref keeps the page alive while its raw pointer is passed on.
    ns::Ref<ui::ViewController> page = getSummaryController(data);
    FrontController::pauseGameAndDisplayMainMenuWithController(page.get());
}

void AlchemyGameTurnPolicy::serialize(ISerializer* serializer, onPointer<BlockGameData>)
{
    // The counter goes through a plain int for io; storing it back changes nothing on writing and
    // takes over the loaded value on reading.
    int turnsLeft = mTurnsLeft.load();
    serializer->io("total_turns", mTotalTurns);
    serializer->io("turns_left", turnsLeft);
    mTurnsLeft = turnsLeft;
}

// An empty board wins even with 0 turns left, because that test comes first. Running out of turns
// does not lose by itself: with 0 left, a single block that is not movable keeps the game going
// until the whole board is movable, so a last turn can still play out.
GameOverState AlchemyGameTurnPolicy::endRule(BlockGameData const& data, int turnsLeft)
{
    bool allEmpty = true;
    bool allMovable = true;
    for (int x = 0; x < data.getNumBoardColumns(); ++x)
        for (int y = 0; y < data.getNumBoardRows(); ++y) {
            allEmpty = allEmpty && data.isBlockEmpty(x, y);
            allMovable = allMovable && data.isBlockMovable(x, y);
        }
    if (allEmpty)
        return kGameCompleted;
    if (allMovable && turnsLeft <= 0)
        return kGameFailed;
    return kGameNotOver;
}

GameOverState AlchemyGameTurnPolicy::isSpecialGameOver(onPointer<BlockGameData> data)
{
    return data ? endRule(*data, mTurnsLeft.load()) : kGameNotOver;
}

void AlchemyGameTurnPolicy::nviOnGameOver(onPointer<BlockGameData> data, GameOverState state)
{
    onPointer<Magicbook const> magicbook = mMagicbookHistory ? mMagicbookHistory->getMagicbook() : nullptr;
    if (state == kGameCompleted) {
        // Without a character or a magicbook the reward is skipped, yet the music and the closing
        // page still follow.
        if (onPointer<CharacterDescriptor> character = playerCharacter(); character && magicbook) {
            character->setMagicbookToSolved(magicbook);
            InventoryItemRepository* items = InventoryItemRepository::Instance();
            onPointer<Skill const> skill =
                items ? items->findItem<Skill>(magicbook->getDescribedSkillID()) : onPointer<Skill const>();
            // A magicbook naming no skill of the catalogue teaches nothing rather than a null item.
            if (skill)
                character->addItemToInventory(skill);
            else
                ns::logWarning("The magicbook's skill %d is not in the catalogue; no skill was given",
                               magicbook->getDescribedSkillID());
        }
        playStream(kSuccessMusic);
        std::unique_ptr<SpecialGameStateForAlchemyMenu> snapshot = makeMenuState(*data);
        FrontController::stopGameAndDisplayModalController(ns::make<AlchemyGameOverViewPositive>(snapshot).get());
        return;
    }
    // Any state other than kGameCompleted ends up here and is shown as a failure.
    playStream(kFailureMusic);
    std::unique_ptr<SpecialGameStateForAlchemyMenu> snapshot = makeMenuState(*data);
    FrontController::stopGameAndDisplayModalController(ns::make<AlchemyGameOverViewNegative>(snapshot).get());
}
