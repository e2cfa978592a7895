#pragma once
// The Smith's tool insertion: a double tap on a resting block opens the tool dialog over the
// paused game, and the chosen class (tool) block replaces the tapped one. The usage of each
// tool is saved with the game.

#include "Assets/Asset.h"
#include "Audio/SoundEffect.h"
#include "Game/Block/BlockData.h"
#include "Game/BlockGame/Policies/ITurnPolicy.h"

#include <vector>

class InsertToolTurnPolicy : public ITurnPolicy
{
public:
    ON_DECLARE_RTTI

    InsertToolTurnPolicy(IScorePolicy* scorePolicy, std::vector<onPointer<BlockData const>>& tools,
                         Asset<SoundEffect> insertSound);

    void startGame(onPointer<BlockGameData> data) override;
    void serialize(ISerializer* s, onPointer<BlockGameData> data) override;
    void doubleTapBlock(onPointer<BlockGameData> data, int column, int row, onPointer<BlockGameView> view) override;
    virtual void nviSerialize(ISerializer*, onPointer<BlockGameData>) {}
    virtual void nviStartGame(onPointer<BlockGameData>) {}

    unsigned int getNumWildBlocksChosen() const { return static_cast<unsigned int>(mTools.size()); }
    std::vector<bool> const& getToolUsage() const { return mToolUsage; }
    // The dialog's choice. The dialog runs on the main thread: the change is made under the
    // running model's lock.
    void chooseToolBlockToReplaceWith(unsigned int toolIndex, unsigned int column, unsigned int row,
                                      onPointer<BlockGameData> data, onPointer<BlockGameView> view);

    // Opens the tool dialog over the paused game (set by the application shell).
    using ToolDialogPresenter = void (*)(std::vector<onPointer<BlockData const>> const& tools,
                                         std::vector<bool> const& used, unsigned int column, unsigned int row,
                                         onPointer<BlockGameData> data, onPointer<BlockGameView> view,
                                         InsertToolTurnPolicy* policy);
    static void setToolDialogPresenter(ToolDialogPresenter presenter) { sPresenter = presenter; }

private:
    std::vector<onPointer<BlockData const>> mTools;
    std::vector<bool> mToolUsage;
    Asset<SoundEffect> mInsertSound;
    static inline ToolDialogPresenter sPresenter = nullptr;
};
