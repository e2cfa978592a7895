/*
 * Lets the player swap a block on the board for one of the weapon blocks chosen for the game.
 * present pauses the game and builds the dialog on the main thread; loadView then lays out the
 * message, the row of blocks and the buttons. A touch in the row selects a block and tells the
 * dialog, which enables "Use". "Use" hands the selected index and the stored cell to the turn
 * policy, while "Cancel" skips the policy; both then close the overlay and resume the game. The
 * index means the same block in the dialog, the row and the policy call, so the order of the
 * blocks must not change.
 */
#include "Game/InGameMenu/Smithing/DialogTypeSmithingChooseTool.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Policies/InsertToolTurnPolicy.h"
#include "Game/Menus/CustomUI/UIDecoratedView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/Touch.h"
#include "Platform/FrontController.h"

namespace {

constexpr float kHolder = 56.0f;
constexpr float kBlock = 46.0f;

} // namespace

ToolChooseBlockView::ToolChooseBlockView(ui::Rect const& frame, std::vector<onPointer<BlockData const>> const& blocks,
                                         std::vector<bool> used, DialogTypeSmithingChooseTool* toInform)
    : ui::View(frame), mWildBlocksChoosen(blocks), mWildBlocksUsed(std::move(used)), mToInform(toInform)
{
    // Gives every block a flag, so the loops can index both lists alike; a block that came without
    // one counts as not used.
    mWildBlocksUsed.resize(mWildBlocksChoosen.size(), false);
    ns::Ref<ui::Image> holderImage = ui::Image::imageNamed("wild_block_holder.png");
    unsigned int const n = unsigned(mWildBlocksChoosen.size());
    for (unsigned int i = 0; i < n; ++i) {
        // Splits the width into n equal cells and takes their middles: a width of 300 with 3
        // blocks gives 50, 150 and 250.
        float const x = centreX(frame.width(), n, i);
        auto holder = ns::make<ui::ImageView>(ui::Rect(x - kHolder * 0.5f, 0, kHolder, kHolder));
        holder->setImage(holderImage);
        holder->setAlpha(0.5f);
        // The holder marks the selection, so all of them start hidden until touchesBegan shows
        // one.
        holder->setHidden(true);
        // The block sits 5 points inside its holder on each side: (56 - 46) / 2 = 5.
        auto block = ns::make<ui::ImageView>(ui::Rect(x - kBlock * 0.5f, 5, kBlock, kBlock));
        if (mWildBlocksChoosen[i])
            block->setImage(ui::Image::imageNamed(mWildBlocksChoosen[i]->getStaticBlockFilename()));
        if (mWildBlocksUsed[i])
            block->setAlpha(0.5f);
        // The holder goes in first so that it is drawn behind its block.
        addSubview(holder.get());
        addSubview(block.get());
        mWildBlocksChoosenViews.push_back(holder);
        mBlockImages.push_back(block);
    }
    setMultipleTouchEnabled(false);
}

// Works on the holders' frames, which count even while the holders are hidden. With 3 blocks in a
// width of 300 the first holder spans x 22 to 78, so it is hit for x between 27 and 73 and y
// between 5 and 51.
int ToolChooseBlockView::blockAt(ui::Point p) const
{
    for (std::size_t i = 0; i < mWildBlocksChoosenViews.size(); ++i) {
        ui::Rect const r = mWildBlocksChoosenViews[i]->frame();
        bool const hit =
            p.x > r.x() + 5 && p.x < r.x() + r.width() - 5 && p.y > r.y() + 5 && p.y < r.y() + r.height() - 5;
        if (hit && !mWildBlocksUsed[i])
            return int(i);
    }
    return -1;
}

void ToolChooseBlockView::touchesBegan(ui::TouchSet const& touches, ui::Event const&)
{
    if (touches.empty() || mWildBlocksChoosen.empty())
        return;
    int const hit = blockAt(touches.front()->locationInView(this));
    // A touch beside the blocks or on a used one keeps the current selection.
    if (hit < 0)
        return;
    // Before the first selection the index is ~0u, which fails this test, so there is no old
    // holder to hide.
    if (selectedBlock < mWildBlocksChoosenViews.size())
        mWildBlocksChoosenViews[selectedBlock]->setHidden(true);
    selectedBlock = unsigned(hit);
    mWildBlocksChoosenViews[selectedBlock]->setHidden(false);
    if (mToInform)
        mToInform->onBlockChoosen();
}

DialogTypeSmithingChooseTool::DialogTypeSmithingChooseTool(std::vector<onPointer<BlockData const>> const& blocks,
                                                           std::vector<bool> used, unsigned int column,
                                                           unsigned int row, onPointer<BlockGameData> data,
                                                           onPointer<BlockGameView> boardView,
                                                           InsertToolTurnPolicy* turnPolicy)
    : mDialogAppearSoundEffect(SoundEffect::soundEffectWithContentsOfFile("tutorial_pop_up")),
      mWildBlocksChoosen(blocks), mWildBlocksUsed(std::move(used)), mColumnChanging(column), mRowChanging(row),
      mData(std::move(data)), mBoardView(std::move(boardView)), mTurnPolicy(turnPolicy)
{
    // Both counts come from the flags, counted from the member because the parameter has been
    // moved from. Flags of true, false, false give 3 chosen and 2 not used.
    numBlocksChoosen = unsigned(mWildBlocksUsed.size());
    for (bool flag : mWildBlocksUsed)
        if (!flag)
            ++numBlocksNotUsed;
}

DialogTypeSmithingChooseTool::~DialogTypeSmithingChooseTool() = default;

std::string DialogTypeSmithingChooseTool::messageFor(unsigned int chosen, unsigned int notUsed)
{
    // Must be tested first: with no blocks chosen the number not used is 0 as well, and the next
    // test would give the wrong message.
    if (chosen == 0)
        return "No weapon blocks chosen";
    if (notUsed == 0)
        return "You have used all of your weapons";
    return "Choose a weapon block to use";
}

ns::Ref<UIDialogBoxController> DialogTypeSmithingChooseTool::uiDialogBoxWildBlocksChoosen(
    std::vector<onPointer<BlockData const>> const& blocks, std::vector<bool> const& used, unsigned int column,
    unsigned int row, onPointer<BlockGameData> data, onPointer<BlockGameView> boardView,
    InsertToolTurnPolicy* turnPolicy)
{
    auto contents = ns::make<DialogTypeSmithingChooseTool>(blocks, used, column, row, std::move(data),
                                                           std::move(boardView), turnPolicy);
    auto box = ns::make<UIDialogBoxController>(contents.get(), ui::Screen::mainScreen().bounds().center(), 0.25f);
    UIOverlayController::applyBounceAnimations(box.get(), 0.25f);
    return box;
}

void DialogTypeSmithingChooseTool::present(std::vector<onPointer<BlockData const>> const& tools,
                                           std::vector<bool> const& used, unsigned int column, unsigned int row,
                                           onPointer<BlockGameData> data, onPointer<BlockGameView> view,
                                           InsertToolTurnPolicy* policy)
{
    // Pauses here, on the calling thread, rather than waiting for the main thread to put up the
    // dialog.
    FrontController::_tryPauseGameNow();
    onPointer<InsertToolTurnPolicy> keep(policy);
    // The parameters are references to the caller's lists; the closure takes copies so that it
    // does not depend on them once this method has returned.
    std::vector<onPointer<BlockData const>> blocks = tools;
    std::vector<bool> flags = used;
    ns::performOnMainThread(
        [blocks, flags, column, row, data, view, keep] {
            ns::Ref<UIDialogBoxController> box =
                uiDialogBoxWildBlocksChoosen(blocks, flags, column, row, data, view, keep.get());
            FrontController::pauseGameAndOverlay(box.get());
        },
        false);
}

void DialogTypeSmithingChooseTool::loadView()
{
    if (mDialogAppearSoundEffect)
        mDialogAppearSoundEffect->play();
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    ui::Rect const screen = ui::Screen::mainScreen().bounds();
    float const W = float(skin->getMaxContentWidthForViewOfWidth(int(screen.width())));
    float const H = screen.height();
    float const m = UIDialogBoxController::getInnerMargin().height;
    float const c = numBlocksChoosen != 0 ? 56.0f : 0.0f;
    mMessage = messageFor(numBlocksChoosen, numBlocksNotUsed);
    ui::Font const font = ui::Font::systemFontOfSize(ui::Font::labelFontSize());
    // Measures the message wrapped at the content width; the label and everything below it are
    // placed from this height.
    float const t = ui::sizeWithFont(mMessage, font, {W, 0}, ui::LineBreakMode::WordWrap).height;
    // The four margins lie above the message, below it, above the buttons and below them. With m =
    // 10 and t = 20, a row of blocks gives 56 + 20 + 30 + 40 = 146: the row starts at 40, the
    // buttons at 106, and they end at 136.
    float const T = c + t + 30 + 4 * m;
    mContainer = ui::View::create(ui::Rect(0, (H - T) * 0.5f, W, T));
    mContainer->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.8f));

    ns::Ref<ui::Label> label = ns::make<ui::Label>(ui::Rect(0, m, W, t));
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(mMessage);
    label->setFont(font);
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextColor(ui::Color::whiteColor());
    label->setShadowColor(ui::Color::blackColor());
    mContainer->addSubview(label.get());

    if (numBlocksChoosen != 0) {
        // The row gets a plain pointer back to this dialog, which holds the row through
        // mChooseBlockView.
        mChooseBlockView =
            ns::make<ToolChooseBlockView>(ui::Rect(0, m + t + m, W, 56), mWildBlocksChoosen, mWildBlocksUsed, this);
        mContainer->addSubview(mChooseBlockView.get());
    }
    float const y = c + t + 3 * m;
    mCancel = skin->skinnedButton(ui::Rect(W * 0.75f - 50, y, 100, 30), "Cancel", this,
                                  [this](ui::Control* sender) { onCancelPushed(sender); });
    // With nothing left to use, "Cancel" moves to the middle and useBlock stays null, which is why
    // onBlockChoosen tests it.
    if (numBlocksChoosen == 0 || numBlocksNotUsed == 0) {
        mCancel->setFrame(ui::Rect(W * 0.5f - 50, y, 100, 30));
    } else {
        useBlock = skin->skinnedButton(ui::Rect(W * 0.25f - 50, y, 100, 30), "Use", this,
                                       [this](ui::Control* sender) { onUsePushed(sender); });
        // Stays disabled until the row reports a selection through onBlockChoosen.
        useBlock->setEnabled(false);
        mContainer->addSubview(useBlock.get());
    }
    mContainer->addSubview(mCancel.get());
    setView(UIDecoratedView::decorationViewAroundView(mContainer.get(), skin.get(), std::nullopt, true).get());
}

void DialogTypeSmithingChooseTool::onBlockChoosen()
{
    if (useBlock)
        useBlock->setEnabled(true);
}

void DialogTypeSmithingChooseTool::onUsePushed(ui::Control*)
{
    // ~0u is the row's value before any selection; the dialog then stays open and the board is not
    // touched.
    if (!mChooseBlockView || mChooseBlockView->getSelectedBlockID() == ~0u)
        return;
    // The board changes before the overlay is dropped, so the game resumes with the new block in
    // place.
    if (mTurnPolicy)
        mTurnPolicy->chooseToolBlockToReplaceWith(mChooseBlockView->getSelectedBlockID(), mColumnChanging, mRowChanging,
                                                  mData, mBoardView);
    setDismissState(DismissStatePrimaryButton);
    FrontController::discardOverlayAndUnpauseGame();
}

void DialogTypeSmithingChooseTool::onCancelPushed(ui::Control*)
{
    // Only the dismiss state is recorded; the turn policy is not called, so the tapped block
    // stays.
    setDismissState(DismissStateSecondaryButton);
    FrontController::discardOverlayAndUnpauseGame();
}
