// Team one's touches in landscape: the screen point becomes x' = 480 - (480 - y), y' = 320 - x,
// chooses the cell of that point and drags it sideways.

#include "unit/Prototypes/PuzzleAttackFixture.h"

#include "Game/PuzzleAttackState/PuzzleAttackControllerInput.h"
#include "Game/PuzzleAttackState/PuzzleAttackViewBackdrop.h"

namespace {

using quelm::test::PuzzleAttackFixture;

bool landscape() { return true; }

class PuzzleAttackInputTest : public PuzzleAttackFixture
{
protected:
    void SetUp() override
    {
        PuzzleAttackFixture::SetUp();
        IInputController::setLandscapeQuery(&landscape);
        controller = new PuzzleAttackControllerInput;
        state->addComponent(onPointer<IGameComponent>(controller));
    }
    void TearDown() override { IInputController::setLandscapeQuery(nullptr); }

    // A touch at a point of the portrait screen (320 x 480).
    static InputMessage at(float x, float y) { return InputMessage({}, x, y, 1, 480); }

    PuzzleAttackControllerInput* controller = nullptr;
};

TEST_F(PuzzleAttackInputTest, LandscapeMappingOfScreenPoints)
{
    struct Case
    {
        float screenX, screenY, x, y;
    } const cases[] = {{320, 0, 0, 0}, {0, 480, 480, 320}, {310, 50, 50, 10}, {300, 100, 100, 20}};
    for (Case const& k : cases) {
        onVector2 const p = IInputController::get2DSpaceInput(at(k.screenX, k.screenY), true);
        EXPECT_FLOAT_EQ(p.x, k.x);
        EXPECT_FLOAT_EQ(p.y, k.y);
    }
}

TEST_F(PuzzleAttackInputTest, TouchChoosesTheCellUnderTheFingerAndADragDownTheScreenSwaps)
{
    struct Case
    {
        float screenX, screenY;
        int column, row;
    } const cases[] = {
        {310, 50, 0, 0},    // 2D (50, 10): left of the board, still column 0
        {270, 130, 1, 1},   // 2D (130, 50)
        {33, 407, 6, 5},    // 2D (407, 287)
        {310, 410, -1, -1}, // 2D (410, 10): column 7
        {10, 200, -1, -1},  // 2D (200, 310): row 6
    };
    for (Case const& k : cases) {
        InputMessageList const touch{at(k.screenX, k.screenY)};
        controller->onTouchesBegan(touch, touch);
        EXPECT_EQ(model->getChoosenBlockColumn(), k.column) << k.screenX << "," << k.screenY;
        EXPECT_EQ(model->getChoosenBlockRow(), k.row) << k.screenX << "," << k.screenY;
    }

    // Landscape x runs down the screen: 39 points down swaps (1, 1) with (2, 1).
    InputMessageList const down{at(270, 130)};
    controller->onTouchesBegan(down, down);
    InputMessageList const moved{at(200, 169)}; // vertical screen movement is landscape y: ignored
    controller->onTouchesMoved(moved, moved);
    EXPECT_EQ(model->getMovesThisTurn(), 1);
    EXPECT_EQ(model->getGridCellType(1, 1), pattern(2, 1));
    EXPECT_EQ(model->getGridCellType(2, 1), pattern(1, 1));
    // Lifting the finger changes nothing more.
    controller->onTouchesEnded(moved, moved);
    EXPECT_EQ(model->getMovesThisTurn(), 1);
}

TEST_F(PuzzleAttackInputTest, ASecondFingerPutsTheBlocksBack)
{
    InputMessageList const one{at(270, 130)};
    controller->onTouchesBegan(one, one);
    InputMessageList const slid{at(270, 150)}; // 20 points: a slide
    controller->onTouchesMoved(slid, slid);
    EXPECT_FLOAT_EQ(model->getGridCellLocation(1, 1).x, 120 + 20);

    // The engine's order: the touch that landed, then all touches on the screen.
    InputMessageList const both{at(270, 150), at(100, 100)};
    InputMessageList const second{at(100, 100)};
    controller->onTouchesBegan(second, both);
    EXPECT_EQ(model->getChoosenBlockColumn(), -1);
    EXPECT_FLOAT_EQ(model->getGridCellLocation(1, 1).x, 120);
    EXPECT_FLOAT_EQ(model->getGridCellLocation(2, 1).x, 168);
}

TEST_F(PuzzleAttackInputTest, TwoFingersTogetherAndOtherTeamsTurnsAreIgnored)
{
    InputMessageList const two{at(270, 130), at(222, 130)};
    controller->onTouchesBegan(two, two);
    EXPECT_EQ(model->getChoosenBlockColumn(), -1);

    model->setTurn(PuzzleAttackModel::kTeamTwo, 0, 0);
    InputMessageList const one{at(270, 130)};
    controller->onTouchesBegan(one, one);
    EXPECT_EQ(model->getChoosenBlockColumn(), -1);
}

TEST(PuzzleAttackViewBackdrop, MovesLeftTexts)
{
    EXPECT_EQ(PuzzleAttackViewBackdrop::movesLeftText(0), "0 Moves Left");
    EXPECT_EQ(PuzzleAttackViewBackdrop::movesLeftText(1), "1 Move Left");
    EXPECT_EQ(PuzzleAttackViewBackdrop::movesLeftText(2), "2 Moves Left");
    EXPECT_EQ(PuzzleAttackViewBackdrop::movesLeftText(6), "6 Moves Left");
}

} // namespace
