/*
 * Builds the flow and fills it with the popup tutorials, each made with its text and the shared
 * button label, then registered with a hint id and a delay in seconds. Order of registration is
 * precedence: the flow walks its list from the front and shows at most one pop-up per walk, so of
 * two entries ready on the same tick the earlier wins. Delays can still reverse that order, since
 * a shorter countdown runs out first. The welcome text is picked from the local account's cached
 * summary while the list is built, so a later change of level does not alter it.
 */
#include "Game/Tutorials/TutorialCatalogue.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/MapState/MapZones.h"
#include "Game/Tutorials/TutorialFlowController.h"
#include "Game/Tutorials/TutorialKinds.h"
#include "Game/Tutorials/TutorialRepository.h"

namespace TutorialTexts {

char const* const WelcomeReturning =
    "Welcome to Veyrith II\n\nThe town is where you will find the updated Mine and Store. What's brand new is the "
    "Tavern chat room. The Skarrow provides an in depth preview of Veyrith II: The Skarrow.";
char const* const WelcomeNew =
    "Welcome to Veyrith II\n\nCheck out the Tavern chat room and then the Town where you can "
    "play and level up. The Skarrow provides an in depth preview of Veyrith II: The Skarrow.";

// Falls back to the new-player text when there is no local account or its summary is not in the
// in-memory cache. Level 1 also gets that text; level 2 is the first to get the returning one.
char const* chooseWelcomeText()
{
    PlayerAccount* account = AccountRepository::localAccountIfAny();
    if (!account)
        return WelcomeNew;
    // The handle stays in a local so that the raw pointer taken from it is used only while the
    // handle is alive.
    onResourcePtr<CharacterSummary> handle = account->getCharacterSummary();
    CharacterSummary const* summary = handle.getOrLoadFromInMemoryCache();
    return summary && summary->getLevelToDisplayToPlayer() > 1 ? WelcomeReturning : WelcomeNew;
}

} // namespace TutorialTexts

namespace {

using Direction = OverlayAnchorPoint::OverlayArrowDirection;
constexpr char const* kContinue = "Continue";

// Makes a tutorial of the given kind with the shared button label. Trailing arguments go to the
// kind's constructor after the anchor count: a zone name, a game mode, or for chaining a mode and
// a minimum, such as 3 and 1.
template <typename Tutorial, typename... Args>
onPointer<Tutorial> make(char const* text, unsigned int anchors, Args... args)
{
    return onPointer<Tutorial>(new Tutorial(text, kContinue, anchors, args...));
}

} // namespace

onPointer<TutorialFlowController> createTutorials()
{
    onPointer<TutorialFlowController> flow(new TutorialFlowController);

    // The capacity of 1 passed here matches the single anchor point added next; kinds made with 0
    // get no anchor point.
    auto welcome = make<WelcomeWorldTutorial>(TutorialTexts::chooseWelcomeText(), 1);
    welcome->addAnchorPoint(198, 366, Direction::EitherSide);
    flow->registerTutorial(welcome, 0, 1.0f);

    auto smith = make<SmithDetailsTutorial>(
        "Use Blueprints to build weapons which advance your level and improve your mining and competitive ability. "
        "Be careful, a failed attempt will still cost you resources.",
        1);
    smith->addAnchorPoint(80, 350, Direction::EitherSide);
    // A delay of 0 still needs two ticks: the first with the trigger true starts the countdown,
    // and the next shows the pop-up if the trigger still holds.
    flow->registerTutorial(smith, 6, 0.0f);

    auto tower = make<TowerDetailsTutorial>("Completing Magicbooks grants you bonuses to resource gathering. Be "
                                            "careful, a failed attempt will still cost you resources.",
                                            1);
    tower->addAnchorPoint(80, 250, Direction::EitherSide);
    flow->registerTutorial(tower, 7, 0.0f);

    // The battlegrounds entry below waits for the same zone with the same delay, so when both
    // start counting on one tick this one is shown first.
    flow->registerTutorial(make<MapZonePopupTutorial>("Visit the places on this map if you want to learn about our "
                                                      "multiplayer game Veyrith II: The Skarrow.",
                                                      0, MapZones::ArenaZone),
                           8, 1.0f);

    auto battlegrounds = make<GoToBattleGroundsTutorial>(
        "In the Battlegrounds you can duel other players' Ghosts to win fame and glory.", 1);
    battlegrounds->addAnchorPoint(100, 280, Direction::BalloonBelow);
    flow->registerTutorial(battlegrounds, 24, 1.0f);

    // This entry and the next share the mode 3 trigger and start counting together, at 2 and 20
    // seconds. The flow counts nothing down while a pop-up is on screen, so time spent reading one
    // is not taken from the other's delay.
    flow->registerTutorial(make<GameModePopupTutorial>("Collect resources and crystals by sliding blocks left and "
                                                       "right, Make matches of 3 or more to pop them.",
                                                       0, 3),
                           29, 2.0f);
    // The desktop tilts with keys and the wheel (the player has no phone to rotate) and pulls with
    // the right mouse button (two fingers side by side).
    flow->registerTutorial(make<GameModePopupTutorial>("Drag up with the right mouse button to pull new blocks from "
                                                       "the bottom. Tilt the game (A and D keys, or the mouse wheel) "
                                                       "to change the gravity.",
                                                       0, 3),
                           30, 20.0f);

    // Has the same mode 3 trigger as the two entries above but a delay of 1 second, so with short
    // ticks its countdown ends before theirs although it is registered later.
    auto mine = make<MineObjectiveTutorial>("Fill up the progress bar to find new challenges which will require "
                                            "crystals, your currency, and 5 kinds of resources to complete.",
                                            1, 3);
    mine->addAnchorPoint(80, 120, Direction::EitherSide);
    flow->registerTutorial(mine, 13, 1.0f);

    // The trigger must hold for the full second; if the board stops needing attention in between,
    // the countdown starts over.
    flow->registerTutorial(make<BlocksNearTopTutorial>("The blocks start shaking when they get close to the top. Clear "
                                                       "them out before they reach the top to stay in the mine.",
                                                       0, 3),
                           14, 1.0f);

    auto smithObjective =
        make<SmithObjectiveTutorial>("Collect the required quota of resources in the time alotted.", 1, 4);
    smithObjective->addAnchorPoint(160, 90, Direction::EitherSide);
    flow->registerTutorial(smithObjective, 15, 1.0f);

    // A chain count of 2 satisfies both chaining entries. The one asking for 1 starts counting no
    // later than the one asking for 2, and with equal delays its earlier place puts it first.
    flow->registerTutorial(make<ChainingTutorial>("You made a chain!\n\nWhen a block on fire falls down and makes a "
                                                  "match it increases your multiplier. You lose your multiplier when "
                                                  "no more matches are in play.",
                                                  0, 3, 1u),
                           31, 0.5f);
    flow->registerTutorial(make<ChainingTutorial>("While you have a multiplier, blocks pop slower, the board stops "
                                                  "rising and you can't lose from blocks reaching the top.",
                                                  0, 3, 2u),
                           32, 0.5f);
    // Shares mode 4 with the smithing objective, whose 1 second delay normally brings that one up
    // first.
    flow->registerTutorial(make<PlaceWeaponTutorial>("Double-click a block to replace it with a weapon.", 0, 4), 33,
                           10.0f);

    auto towerObjective =
        make<TowerObjectiveTutorial>("Destroy all blocks using no more than the given number of moves.", 1, 5);
    towerObjective->addAnchorPoint(130, 90, Direction::EitherSide);
    // Uses hint id 15, as the smithing objective does: once either is dismissed, the walk drops
    // both.
    flow->registerTutorial(towerObjective, 15, 1.0f);
    return flow;
}
