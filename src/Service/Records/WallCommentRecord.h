#pragma once
// A comment on a wall, or to everybody (element "comment").

#include "Kernel/IO/ISerializer.h"
#include "Network/WireKeys/WallCommentWireKeys.h"

#include <cstdint>
#include <string>

namespace quelm::service {

struct WallCommentRecord
{
    static constexpr char const* kElement = WallCommentWireKeys::kElementName;
    static constexpr char const* kPlural = WallCommentWireKeys::kPlural;

    int64_t id = 0;
    double timestamp = 0;
    std::string body;
    int64_t characterToId = 0;
    int64_t characterFromId = 0;
    int64_t ghostId = 0;
    int64_t duelResultId = 0;

    void serialize(ISerializer* serializer);
};

} // namespace quelm::service
