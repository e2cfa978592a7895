#pragma once
// Draws the puzzle-attack board: one animated sprite per cell, at the model's drawing position
// of the cell, in the landscape 2D space. A cell shows its type's idle picture, or its popping
// sheet once the model pops it; when a popping sheet has played once the model empties the
// cell. The chosen block is drawn last, above the neighbour it is dragged over.

#include "Game/PuzzleAttackState/IPuzzleAttackView.h"
#include "Game/PuzzleAttackState/PuzzleAttackModel.h"
#include "Graphics/Sprite/AnimatedSprite.h"
#include "Graphics/Sprite/AnimationDescriptor.h"
#include "Graphics/Sprite/IAnimationObserver.h"

class PuzzleAttackViewBoard : public IPuzzleAttackView, public IAnimationObserver
{
public:
    ON_DECLARE_RTTI

    static constexpr int kNumBlockTypes = 6;

    PuzzleAttackViewBoard();

    void render() override;
    // Row first: the cell (column, row) shows its type's popping sheet, or its idle picture.
    virtual void onBlockStateChanged(int row, int column, bool popping);
    void onAnimationHasLooped(AnimatedSprite& sprite, AnimationDescriptor const& descriptor, void* user) override;
    void onBlocksPopped(CharacterTraits&, CharacterTraits&, std::vector<BlockDescriptorOld> const&) override {}
    void onBlocksPopped(std::vector<BlockDescriptorOld> const&) override {}

    AnimatedSprite const& getCellSprite(int column, int row) const { return mCellSprites[column][row]; }
    onPointer<AnimationDescriptor const> const& getIdleDescriptor(int type) const { return mIdleDescriptors[type]; }
    onPointer<AnimationDescriptor const> const& getPoppingDescriptor(int type) const
    {
        return mPoppingDescriptors[type];
    }

protected:
    void initializeWithComponents() override;
    bool nviTick(float dt) override;

private:
    PuzzleAttackModel* model() const;

    AnimatedSprite mCellSprites[PuzzleAttackModel::kNumColumns][PuzzleAttackModel::kNumRows];
    onPointer<AnimationDescriptor const> mIdleDescriptors[kNumBlockTypes];
    onPointer<AnimationDescriptor const> mPoppingDescriptors[kNumBlockTypes];
};
