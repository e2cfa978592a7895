#pragma once
// The Smith's tool insertion dialog, over the paused game after a double tap on a resting
// block: the weapon blocks chosen for the game in a row (used ones at half alpha), "Use" to
// drop the selected one in place of the tapped block, "Cancel" to leave the board as it was.
// Built and driven on the main thread; "Use" changes the board before the game resumes.

#include "Audio/SoundEffect.h"
#include "Common/onPointer.h"
#include "Game/Block/BlockData.h"
#include "Platform/Controls/UIDialogBoxController.h"
#include "Platform/Controls/UIDialogContents.h"

#include <string>
#include <vector>

class BlockGameData;
class BlockGameView;
class InsertToolTurnPolicy;
class DialogTypeSmithingChooseTool;
namespace ui {
class Button;
class Control;
class ImageView;
class Label;
} // namespace ui

class ToolChooseBlockView : public ui::View
{
public:
    ToolChooseBlockView(ui::Rect const& frame, std::vector<onPointer<BlockData const>> const& blocks,
                        std::vector<bool> used, DialogTypeSmithingChooseTool* toInform);

    unsigned int getSelectedBlockID() const { return selectedBlock; }
    void touchesBegan(ui::TouchSet const& touches, ui::Event const& event) override;
    void touchesMoved(ui::TouchSet const&, ui::Event const&) override {}
    void touchesEnded(ui::TouchSet const&, ui::Event const&) override {}
    // The touch at p (in the row): the first not-used block whose holder, less 5 points on
    // every side, holds p strictly; -1 when none.
    int blockAt(ui::Point p) const;
    std::vector<ns::Ref<ui::ImageView>> const& holders() const { return mWildBlocksChoosenViews; }
    std::vector<ns::Ref<ui::ImageView>> const& blockImages() const { return mBlockImages; }
    // The centre x of block i of n in a row of width w: (w / 2n) x (2i + 1).
    static float centreX(float width, unsigned int n, unsigned int i)
    {
        return width / float(2 * n) * float(2 * i + 1);
    }

private:
    std::vector<onPointer<BlockData const>> mWildBlocksChoosen;
    std::vector<bool> mWildBlocksUsed;
    std::vector<ns::Ref<ui::ImageView>> mWildBlocksChoosenViews;
    std::vector<ns::Ref<ui::ImageView>> mBlockImages;
    unsigned int selectedBlock = ~0u;
    DialogTypeSmithingChooseTool* mToInform;
};

class DialogTypeSmithingChooseTool : public UIDialogContents
{
public:
    DialogTypeSmithingChooseTool(std::vector<onPointer<BlockData const>> const& blocks, std::vector<bool> used,
                                 unsigned int column, unsigned int row, onPointer<BlockGameData> data,
                                 onPointer<BlockGameView> boardView, InsertToolTurnPolicy* turnPolicy);
    ~DialogTypeSmithingChooseTool() override;

    // The dialog box around a new dialog, spotlit at the screen centre.
    static ns::Ref<UIDialogBoxController>
    uiDialogBoxWildBlocksChoosen(std::vector<onPointer<BlockData const>> const& blocks, std::vector<bool> const& used,
                                 unsigned int column, unsigned int row, onPointer<BlockGameData> data,
                                 onPointer<BlockGameView> boardView, InsertToolTurnPolicy* turnPolicy);
    // The turn policy's presenter (game thread): stops the game now and shows the dialog over
    // it from the main thread.
    static void present(std::vector<onPointer<BlockData const>> const& tools, std::vector<bool> const& used,
                        unsigned int column, unsigned int row, onPointer<BlockGameData> data,
                        onPointer<BlockGameView> view, InsertToolTurnPolicy* policy);

    void loadView() override;
    void onUsePushed(ui::Control* sender);
    void onCancelPushed(ui::Control* sender);
    void onBlockChoosen();

    std::string const& message() const { return mMessage; }
    ToolChooseBlockView* chooseBlockView() const { return mChooseBlockView.get(); }
    ui::Button* useButton() const { return useBlock.get(); }
    ui::Button* cancelButton() const { return mCancel.get(); }
    ui::View* container() const { return mContainer.get(); }
    // The message for the numbers of chosen and unused weapon blocks.
    static std::string messageFor(unsigned int chosen, unsigned int notUsed);

private:
    ns::Ref<SoundEffect> mDialogAppearSoundEffect;
    std::vector<onPointer<BlockData const>> mWildBlocksChoosen;
    std::vector<bool> mWildBlocksUsed;
    ns::Ref<ToolChooseBlockView> mChooseBlockView;
    unsigned int mColumnChanging;
    unsigned int mRowChanging;
    onPointer<BlockGameData> mData;
    onPointer<BlockGameView> mBoardView;
    onPointer<InsertToolTurnPolicy> mTurnPolicy;
    ns::Ref<ui::Button> useBlock;
    ns::Ref<ui::Button> mCancel;
    ns::Ref<ui::View> mContainer;
    std::string mMessage;
    unsigned int numBlocksChoosen = 0;
    unsigned int numBlocksNotUsed = 0;
};
