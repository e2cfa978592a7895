#pragma once
// A reference to another record: a scope holding only its "id", or nothing for no record.

#include "Kernel/IO/ISerializer.h"

#include <cstdint>

namespace quelm::service {

inline void writeReference(ISerializer* serializer, char const* scope, int64_t id)
{
    ISerializer::Scope opened(serializer, scope);
    if (id <= 0)
        return;
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
}

// Tools of a ghost or a challenger: each a "tool" element with "blockTypeID" and "blockLevel".
struct ToolBlock
{
    int blockTypeID = 0;
    int blockLevel = 0;
    void serialize(ISerializer* serializer)
    {
        serializer->io("blockTypeID", blockTypeID);
        serializer->io("blockLevel", blockLevel);
    }
};

} // namespace quelm::service
