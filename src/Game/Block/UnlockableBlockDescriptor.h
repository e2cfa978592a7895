#pragma once
// A class block and the level at which it is shown; arena records carry lists of them.
// Saved as "blockTypeID" (capital D, unlike the board's "blockTypeId") and "blockLevel".

class ISerializer;

class UnlockableBlockDescriptor
{
public:
    UnlockableBlockDescriptor() = default;
    UnlockableBlockDescriptor(int typeId, int level) : blockTypeID(typeId), blockLevel(level) {}
    // Starts from -1 and -1 and reads both keys.
    explicit UnlockableBlockDescriptor(ISerializer* serializer);

    void serialize(ISerializer* serializer);

    int blockTypeID = -1;
    int blockLevel = -1;
};
