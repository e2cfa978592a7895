/*
 * Runs the buffs of one block or cell from adding through activation and ticking to deactivation
 * and removal. Buffs get the board data in their callbacks and may change this same container, so
 * ticking, popping and removing work with counted copies and with indexes or separate lists. Pops
 * and drawing follow the order of adding. Loading enforces the same rule of one buff per class as
 * addBuff.
 */
#include "Game/Block/BlockBuffs/BuffContainer.h"

#include "Game/Block/BlockBuffs/IBlockGameEventListener.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Kernel/IO/ISerializer.h"

namespace {

// Compares the concrete classes only: two buffs of one class count as the same even if their
// amounts or durations differ.
bool sameClass(IBlockGameBuff const& a, IBlockGameBuff const& b) { return a.GetRTTI() == b.GetRTTI(); }

} // namespace

void BuffContainer::addBuff(onPointer<IBlockGameBuff> buff, onPointer<BlockGameData> data, int column, int row)
{
    if (!buff)
        return;
    for (onPointer<IBlockGameBuff> const& held : mBuffs) {
        if (sameClass(*held, *buff)) {
            // Keep a counted copy: the reaction may change this container.
            onPointer<IBlockGameBuff> keep = held;
            keep->onBuffReapplied(data, column, row);
            return;
        }
    }
    // Appended before activation, so the callback already finds the buff in the list. Before the
    // first tick it is only stored, and that tick activates it.
    mBuffs.push_back(buff);
    if (mActive)
        buff->onActivated(data, column, row);
}

void BuffContainer::tick(float dt, onPointer<BlockGameData> data, int column, int row)
{
    if (!mActive) {
        // Set before the walk: a buff added by an activation is then activated by addBuff, and as
        // it is not in the list copied below, it is not activated twice.
        mActive = true;
        // Activation may add buffs: walk by index and over the buffs held at the start.
        std::vector<onPointer<IBlockGameBuff>> const held = mBuffs;
        for (onPointer<IBlockGameBuff> const& buff : held)
            buff->onActivated(data, column, row);
    }
    // The size is read anew each round, so a buff appended during the walk is ticked in this same
    // pass.
    for (std::size_t i = 0; i < mBuffs.size();) {
        onPointer<IBlockGameBuff> buff = mBuffs[i];
        if (!buff->tick(dt, data, column, row)) {
            ++i;
            continue;
        }
        buff->onDeactivated(data, column, row);
        // The deactivation may have changed the list: remove this buff wherever it now stands.
        for (std::size_t j = 0; j < mBuffs.size(); ++j) {
            if (mBuffs[j].get() == buff.get()) {
                mBuffs.erase(mBuffs.begin() + std::ptrdiff_t(j));
                // Keeps the walk from skipping a buff. Say the third of four (i = 2) ends and its
                // deactivation removed the first: it now stands at j = 1, and after the erase i
                // becomes 1, where the former fourth stands.
                if (j < i)
                    --i;
                break;
            }
        }
    }
}

void BuffContainer::applyBuffsOnBlockPopped(onPointer<BlockGameData> data, BlockInstanceDescriptor& popped,
                                            MatchedBlocks& matches, IBlockGameEventListener* listener) const
{
    // Fixed at the start, so buffs added during the pop do not act on it; the second bound in the
    // loop covers a list that shrinks meanwhile.
    std::size_t const count = mBuffs.size();
    for (std::size_t i = 0; i < count && i < mBuffs.size(); ++i) {
        onPointer<IBlockGameBuff> buff = mBuffs[i];
        if (buff->applyOnBlockPopped(data, popped, matches) && listener)
            listener->onBuffAppliedOnBlockPopped(data, popped, matches, buff);
    }
}

void BuffContainer::renderBuffsBefore(onPointer<BlockGameView> view, int column, int row) const
{
    for (onPointer<IBlockGameBuff> const& buff : mBuffs)
        buff->renderBefore(view, column, row);
}

void BuffContainer::renderBuffsAfter(onPointer<BlockGameView> view, int column, int row) const
{
    for (onPointer<IBlockGameBuff> const& buff : mBuffs)
        buff->renderAfter(view, column, row);
}

void BuffContainer::removeBuffsOnBlockSettled(onPointer<BlockGameData> data, int column, int row)
{
    std::vector<onPointer<IBlockGameBuff>> ending;
    std::vector<onPointer<IBlockGameBuff>> staying;
    for (onPointer<IBlockGameBuff> const& buff : mBuffs)
        (buff->getRemoveOnceBlockSettles() ? ending : staying).push_back(buff);
    if (ending.empty())
        return;
    // The list is replaced before the callbacks run, so a buff added by a deactivation goes into
    // the new list and is kept.
    mBuffs = staying;
    for (onPointer<IBlockGameBuff> const& buff : ending)
        buff->onDeactivated(data, column, row);
}

void BuffContainer::removeAllBuffsNow(onPointer<BlockGameData> data, int column, int row)
{
    while (!mBuffs.empty()) {
        onPointer<IBlockGameBuff> first = mBuffs.front();
        // Erased before its callback, so the loop cannot meet it again. Buffs added by a
        // deactivation are removed by later rounds.
        mBuffs.erase(mBuffs.begin());
        first->onDeactivated(data, column, row);
    }
}

void BuffContainer::serialize(ISerializer* serializer)
{
    serializer->serializePolymorphic("buffs", "buff", mBuffs);
    if (!serializer->isReading())
        return;
    std::vector<onPointer<IBlockGameBuff>> kept;
    for (onPointer<IBlockGameBuff> const& buff : mBuffs) {
        if (!buff || !buff->isIntact())
            continue;
        bool duplicate = false;
        // The first buff of a class wins, and the order of the kept ones stays as saved.
        for (onPointer<IBlockGameBuff> const& other : kept)
            duplicate = duplicate || sameClass(*other, *buff);
        if (!duplicate)
            kept.push_back(buff);
    }
    mBuffs = kept;
}
