#pragma once
// Base type of hashed names: the bare 32-bit hash that serializers read and write.

#include <cstdint>

class onHashedString
{
public:
    constexpr onHashedString() = default;
    constexpr explicit onHashedString(uint32_t hash) : mHashedString(hash) {}

    constexpr uint32_t getHash() const { return mHashedString; }
    constexpr bool isNull() const { return mHashedString == 0; }

    uint32_t mHashedString = 0;
};
