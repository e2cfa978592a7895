// The Mine's screens built from a snapshot: the paused page's and the game-over screen's
// buttons, captions, rows and footers, the leave sheet's texts, and the location screen's
// labels and slider at its cap.

#include "unit/Character/CharacterTestSupport.h"

#include "Game/BlockGame/Marathon/MarathonTurnPolicy.h"
#include "Game/BlockGame/Marathon/SpecialGameStateForMarathonMenu.h"
#include "Game/InGameMenu/MarathonGame/MarathonGameOverView.h"
#include "Game/InGameMenu/MarathonGame/MarathonPausedView.h"
#include "Game/InGameMenu/MarathonGame/MarathonStartupView.h"
#include "Game/MainMenu/ItemViews/IconWithStatsTripletView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Slider.h"

using namespace chartest;

namespace {

// Walks the view tree depth first and collects the text of each label and the normal-state title
// of each button, a parent's before its children's. A null root gives an empty list. The tests
// look only for a text being present, so neither its order nor a repeat matters to them.
std::vector<std::string> labelTexts(ui::View* root)
{
    std::vector<std::string> texts;
    if (!root)
        return texts;
    if (auto* label = dynamic_cast<ui::Label*>(root))
        texts.push_back(label->text());
    if (auto* button = dynamic_cast<ui::Button*>(root))
        texts.push_back(button->titleForState(ui::ControlStateNormal));
    for (auto const& child : root->subviews())
        for (std::string const& text : labelTexts(child.get()))
            texts.push_back(text);
    return texts;
}

class MineScreensTest : public CharacterTest
{
protected:
    // The screens' animations (the leave sheet slides in) run on the fixed-step engine, and
    // they are run to their end before the test's objects go.
    void SetUp() override
    {
        CharacterTest::SetUp();
        // The engine is one shared object, so it is reset before each test and then set to fixed
        // steps, which makes time pass only as the test advances it.
        ca::AnimationEngine::shared().reset();
        ca::AnimationEngine::shared().setFixedStep(true, 100);
    }
    void TearDown() override
    {
        // Animations still running finish (their completions let go of their views).
        ca::AnimationEngine& engine = ca::AnimationEngine::shared();
        // One tick comes before any time has passed; the loop then runs 60 frames of 1/60, one
        // second of engine time. An animation longer than that would not reach its end here.
        engine.tick();
        for (int frame = 0; frame < 60; ++frame) {
            engine.advance(1.0 / 60);
            engine.tick();
        }
        // The order matters: the reset follows the drained frames, and the base class is torn down
        // last, so completions still run while the fixture stands.
        engine.reset();
        ca::AnimationEngine::shared().setFixedStep(false);
        CharacterTest::TearDown();
    }
    // Builds a fresh state on each call, with a score and two collected resources. The caller owns
    // it until a screen takes it.
    std::unique_ptr<SpecialGameStateForMarathonMenu> snapshot()
    {
        auto state = std::make_unique<SpecialGameStateForMarathonMenu>();
        state->mScore = 42;
        state->mBlockSet = BlockSetRepository::Instance()->getMiningBlockSetWithFrequencies()->getBlockSet();
        // The amounts are indexed by unique block type identifier, not by place in the block set.
        // The sixteen slots must exist before the two writes below, and an identifier of 16 or
        // more would fall outside them.
        state->mCollectedResources.assign(16, 0.0f);
        // The fraction is chosen to tell cutting off from rounding: the page must show 12, where
        // rounding would give 13.
        state->mCollectedResources[std::size_t(state->mBlockSet[0]->getUniqueBlockTypeIdentifier())] = 12.9f;
        // With three resources to a row, entry 4 of the block set lands in the second row at
        // position 1 (4 = 1 * 3 + 1), which is where the paused page's test looks for the 3.
        state->mCollectedResources[std::size_t(state->mBlockSet[4]->getUniqueBlockTypeIdentifier())] = 3.0f;
        return state;
    }
};

} // namespace

TEST_F(MineScreensTest, ThePausedPageShowsTheCrystalsAndResourcesAndAsksBeforeLeaving)
{
    std::unique_ptr<SpecialGameStateForMarathonMenu> state = snapshot();
    // The constructor empties the pointer it is given, so from here on the state is reached only
    // through the page's menuState().
    ns::Ref<MarathonPausedView> page = ns::make<MarathonPausedView>(state);
    EXPECT_FALSE(state) << "the page takes the snapshot over";
    EXPECT_EQ(page->title(), "Current Game");
    page->loadView();
    ASSERT_TRUE(page->tableController());
    ASSERT_EQ(page->tableController()->sections().size(), 2u);
    std::vector<std::string> const texts = labelTexts(page->view());
    // Each caption must appear somewhere in the tree; where it sits and how often it appears are
    // not tested.
    for (char const* text : {"Stop Mining and Return to Map", "Crystals Collected", "Resources Melded"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    ASSERT_TRUE(page->leaveButton());
    EXPECT_EQ(page->leaveButton()->frame(), ui::Rect(10, 70, 300, 30));
    // The crystals row, then three and two resources (12.9 shows 12).
    UILiteTableViewSection* crystals = page->tableController()->getSection(0);
    UILiteTableViewSection* resources = page->tableController()->getSection(1);
    ASSERT_EQ(crystals->contentCount(), 1);
    ASSERT_EQ(resources->contentCount(), 2);
    // Content rows are counted from contentStart(), not from 0. A row of another type makes the
    // cast null, and the assertion then stops the test before stats() is read.
    auto* crystalRow = dynamic_cast<IconWithStatsTripletView*>(crystals->liteViewForRow(crystals->contentStart()));
    ASSERT_TRUE(crystalRow);
    EXPECT_EQ(crystalRow->stats()[0].icon, "icon_crystals.png");
    EXPECT_EQ(crystalRow->stats()[0].value, "42");
    auto* first = dynamic_cast<IconWithStatsTripletView*>(resources->liteViewForRow(resources->contentStart()));
    auto* second = dynamic_cast<IconWithStatsTripletView*>(resources->liteViewForRow(resources->contentStart() + 1));
    ASSERT_TRUE(first && second);
    // The sizes are asserted first because the entries are indexed without a check further down.
    ASSERT_EQ(first->stats().size(), 3u);
    ASSERT_EQ(second->stats().size(), 2u);
    EXPECT_EQ(first->stats()[0].value, "12");
    EXPECT_EQ(second->stats()[1].value, "3");
    EXPECT_EQ(resources->getFooterHeight(), 60.0f);

    // Quitting only opens the sheet; the choice is made through actionSheet(), which the test
    // calls itself with the index of the chosen button.
    page->onQuit(nullptr);
    ASSERT_TRUE(page->quitSheet());
    EXPECT_EQ(page->quitSheet()->title(), "Really end your current game?");
    EXPECT_EQ(page->quitSheet()->buttonTitleAtIndex(0), "Leave Mine");
    EXPECT_EQ(page->quitSheet()->buttonTitleAtIndex(page->quitSheet()->cancelButtonIndex()), "Continue Playing");
    // "Continue Playing" changes nothing.
    page->actionSheet(*page->quitSheet(), page->quitSheet()->cancelButtonIndex());
    EXPECT_EQ(page->menuState()->mScore, 42u);
}

TEST_F(MineScreensTest, TheGameOverScreenOffersTheMapAndAnotherGame)
{
    std::unique_ptr<SpecialGameStateForMarathonMenu> state = snapshot();
    ns::Ref<MarathonGameOverView> screen = ns::make<MarathonGameOverView>(state);
    EXPECT_EQ(screen->title(), "Game Over");
    EXPECT_EQ(screen->shortTitle(), "Game Over");
    EXPECT_EQ(screen->backgroundImageName(), "BlueForestMenuBackground.png");
    EXPECT_FALSE(screen->alwaysSetBackground());
    screen->loadView();
    std::vector<std::string> const texts = labelTexts(screen->view());
    // The second section is captioned "Resources Collected" here, while the paused page says
    // "Resources Melded".
    for (char const* text : {"Return to Map", "Mine More", "Crystals Collected", "Resources Collected"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    EXPECT_EQ(screen->returnButton()->frame(), ui::Rect(10, 70, 300, 30));
    // Same size and left edge as the return button, which ends at y = 100, so 15 points lie
    // between the two.
    EXPECT_EQ(screen->playAgainButton()->frame(), ui::Rect(10, 115, 300, 30));
    EXPECT_TRUE(screen->view()->clipsToBounds());
    EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(1));
    EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(3));
}

TEST_F(MineScreensTest, TheLocationScreensLabelsAndTheSliderOfANewCharacter)
{
    // The character's account is entered before the screen is made, since the launch count checked
    // at the end is kept in the local account.
    enterLocalAccount(newCharacter());
    ns::Ref<MarathonStartupView> screen = ns::make<MarathonStartupView>();
    EXPECT_EQ(screen->title(), "The Mine");
    EXPECT_EQ(screen->shortTitle(), "Mine");
    EXPECT_EQ(screen->backgroundImageName(), "mining_details_view_background.png");
    EXPECT_TRUE(screen->shouldGetUsersAttention());
    unsigned int const level = MarathonStartupView::overallLevel();
    // A level below 20 puts the cap, level + 10, at 29 or less, so the 55 tried below surely lies
    // beyond it.
    ASSERT_LT(level, 20u);
    screen->loadView();
    // The slider starts at the overall level.
    EXPECT_EQ(screen->getSliderCurrentValue(), level);
    std::vector<std::string> const texts = labelTexts(screen->view());
    for (std::string const& text :
         {std::string("Adjust the game difficulty."), std::string("Level up your character to access faster speeds."),
          std::string("Faster (100)"), std::string("Slower (0)"), std::string("Begin Mining"), std::to_string(level)})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    // Moving the thumb to 55 snaps it back to ten above the level.
    screen->levelSlider()->setValue(55.0f);
    // The test calls the slider's action itself after setting the value; the handler is what pulls
    // the thumb back and updates the label.
    screen->onSliderAction(screen->levelSlider());
    EXPECT_EQ(screen->levelSlider()->value(), float(level + 10));
    EXPECT_EQ(screen->getSliderCurrentValue(), level + 10);
    EXPECT_EQ(screen->currentValueLabel()->text(), std::to_string(level + 10));
    // The label follows the thumb at 2.4 points a step from x = 40: level 5 gives the value 15 and
    // a centre of 40 + 36 = 76, and the value 100 would give 280.
    EXPECT_FLOAT_EQ(screen->currentValueLabel()->center().x, 40.0f + float(level + 10) * 2.4f);
    EXPECT_FLOAT_EQ(screen->currentValueLabel()->center().y, 197.0f);
    // Each build of the view counts one launch of the screen.
    EXPECT_EQ(AccountRepository::Instance()->getLocalAccount()->stats().mMiningDetailsLaunches, 1u);
}
