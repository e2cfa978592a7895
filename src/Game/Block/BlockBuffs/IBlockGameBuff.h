#pragma once
// A timed modifier of one block or one board cell, driven by the BuffContainer its holder keeps.
// Buffs are saved polymorphically under their class name: each concrete buff has its own type
// record (with this one as parent) and a restore constructor.
//
// Besides its own keys every buff saves the two base fields (the instance type and the
// remove-once-settled flag) through serializeBaseFields, so a restored buff keeps its role in the
// once-per-match rule and still ends when its block settles; readers that do not know the two
// keys skip them.

#include "Common/onPointer.h"
#include "Common/onSdbmHashedString.h"
#include "Common/onSmartObject.h"

class BlockGameData;
class BlockGameView;
class BlockInstanceDescriptor;
class ISerializer;
class MatchedBlocks;

class IBlockGameBuff : public onSmartObject
{
public:
    static inline onRTTI s_RTTI{"IBlockGameBuff", &onSmartObject::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    // Empty instance type, remove-once-settled off.
    IBlockGameBuff() = default;
    // Takes both base fields from `other`.
    explicit IBlockGameBuff(IBlockGameBuff const* other);

    // In every operation (column, row) is the holder's cell.
    // Drawing under and over the holder (in a block's drawing frame for block buffs).
    virtual void renderBefore(onPointer<BlockGameView> view, int column, int row) = 0;
    virtual void renderAfter(onPointer<BlockGameView> view, int column, int row) = 0;
    // The described block pops within the step's matches; true when the buff did something.
    virtual bool applyOnBlockPopped(onPointer<BlockGameData> data, BlockInstanceDescriptor& popped,
                                    MatchedBlocks& matches) = 0;
    // Advances by dt seconds; true when the buff has expired.
    virtual bool tick(float dt, onPointer<BlockGameData> data, int column, int row) = 0;
    // The buff's own keys (and the base fields, see above).
    virtual void serialize(ISerializer* serializer) = 0;
    // Another buff of the same class was added to the container (and dropped).
    virtual void onBuffReapplied(onPointer<BlockGameData> data, int column, int row) = 0;
    virtual void onActivated(onPointer<BlockGameData> data, int column, int row) = 0;
    virtual void onDeactivated(onPointer<BlockGameData> data, int column, int row) = 0;
    // A new buff with the same state, owned by the caller.
    virtual IBlockGameBuff* clone() const = 0;
    // False for a restored buff whose saved data could not be turned back into a working buff (a
    // block type id the catalogue does not know); the container drops such buffs on reading.
    virtual bool isIntact() const { return true; }

    onSdbmHashedString const& getInstanceTypeHash() const { return mInstanceTypeHash; }
    void setInstanceTypeHash(onSdbmHashedString const& hash) { mInstanceTypeHash = hash; }
    bool getRemoveOnceBlockSettles() const { return mRemoveOnceBlockSettles; }
    void setRemoveOnceBlockSettles(bool remove) { mRemoveOnceBlockSettles = remove; }

protected:
    // "instance_type" and "remove_once_block_settles"; missing keys keep the defaults.
    void serializeBaseFields(ISerializer* serializer);

private:
    // Names the role of this instance among buffs of its class (read by the once-per-match rule).
    onSdbmHashedString mInstanceTypeHash;
    bool mRemoveOnceBlockSettles = false;
};
