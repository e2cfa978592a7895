#pragma once
// One block adjustment as the item definitions give it: a block type, named in the file and
// resolved to its id on reading, and the amount added to that type's value.

#include <string>

class ISerializer;

class BlockAdjustmentDescriptor
{
public:
    BlockAdjustmentDescriptor() = default;
    explicit BlockAdjustmentDescriptor(ISerializer* serializer);

    // "type" and "amount"; on reading the name is resolved (unknown or missing: the empty type).
    void serialize(ISerializer* serializer);

    std::string mBlockTypeName;
    int mBlockTypeId = 0;
    float mAmount = 0.0f;
};

// Block type id of a unique block name: the empty type's for a name the catalogue does not know.
int resolveBlockTypeName(std::string const& name);
