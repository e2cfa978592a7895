#pragma once
// The two mini-games' touch controllers: tap-to-pop flags tapped blocks; drag-to-swap carries a
// block freely and swaps it with the block it is dropped on.

#include "Game/BlockGame/Controllers/IBlockGameController.h"

class BlockGameControllerTapToPop : public IBlockGameController
{
public:
    void onTouchesBegan(InputMessageList const& changed, InputMessageList const& all) override;
    void onTouchesMoved(InputMessageList const&, InputMessageList const&) override {}
    void onTouchesEnded(InputMessageList const&, InputMessageList const&) override {}
    void attemptToDestroyBlockAt(onPointer<BlockGameView> const& view, onPointer<BlockGameModel> const& model,
                                 onVector2 const& point);
};

class BlockGameControllerDragToSwap : public IBlockGameController
{
public:
    ~BlockGameControllerDragToSwap() override;

    void onTouchesBegan(InputMessageList const& changed, InputMessageList const& all) override;
    void onTouchesMoved(InputMessageList const& changed, InputMessageList const& all) override;
    void onTouchesEnded(InputMessageList const& changed, InputMessageList const& all) override;

    void tryStartDragging(onVector2 const& point, onVector2 const& cell, BlockGameView* view, BlockGameModel* model);
    bool tryReleaseBlock(onVector2 point, BlockGameView* view, BlockGameModel* model);
    void cancelDrag(BlockGameView* view, BlockGameModel* model);

    bool isDragging() const { return mDraggedColumn != -1 && mDraggedRow != -1; }
    int getDraggedColumn() const { return mDraggedColumn; }
    int getDraggedRow() const { return mDraggedRow; }
    onVector2 const& getGrabOffset() const { return mGrabOffset; }

    // The main screen's size in points (the drop point is kept 30 points inside its edges).
    static inline float sScreenWidth = 320.0f;
    static inline float sScreenHeight = 480.0f;

private:
    int mDraggedColumn = -1;
    int mDraggedRow = -1;
    onVector2 mGrabOffset;
};
