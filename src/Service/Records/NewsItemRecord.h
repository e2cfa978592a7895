/*
 * Holds one activity with unescaped texts and plain ids; escaping, rounding and the nesting of
 * references happen only in serialize.
 */
#pragma once
// One tracked activity of the community (element "tracked_activity").

#include "Kernel/IO/ISerializer.h"
#include "Network/WireKeys/NewsItemWireKeys.h"

#include <cstdint>
#include <string>

namespace quelm::service {

struct NewsItemRecord
{
    static constexpr char const* kElement = NewsItemWireKeys::kElementName;
    static constexpr char const* kPlural = NewsItemWireKeys::kPlural;

    int64_t id = 0;
    double timestamp = 0;
    std::string header;
    std::string body;
    std::string activityType;
    // For this and the three ids below, zero or less means no such record.
    int64_t ghostId = 0;
    int64_t duelResultId = 0;
    int64_t commentId = 0;
    int64_t characterId = 0;

    void serialize(ISerializer* serializer);
};

} // namespace quelm::service
