#pragma once
// A name reduced to its 32-bit sdbm hash. Compared and ordered as one unsigned number;
// keys the type repository, the state factory, game parameters and every keyed-binary key.

#include "Common/onHashedString.h"

#include <cstdint>

// h = c + h * 65599 over the unsigned bytes, wrapping at 32 bits; no seed, no final mixing.
// A null pointer or an empty string hashes to 0 (the null name).
constexpr uint32_t onSdbmHash(char const* text)
{
    uint32_t h = 0;
    if (!text)
        return 0;
    for (; *text; ++text)
        h = static_cast<uint32_t>(static_cast<unsigned char>(*text)) + h * 65599u;
    return h;
}

class onSdbmHashedString : public onHashedString
{
public:
    constexpr onSdbmHashedString() = default;
    constexpr onSdbmHashedString(char const* name) : onHashedString(onSdbmHash(name)) {}
    constexpr onSdbmHashedString(onHashedString const& other) : onHashedString(other.mHashedString) {}

    // A name known only by its stored hash (read from a stream).
    static constexpr onSdbmHashedString fromHash(uint32_t hash)
    {
        onSdbmHashedString name;
        name.mHashedString = hash;
        return name;
    }

    constexpr bool operator==(onSdbmHashedString const& other) const { return mHashedString == other.mHashedString; }
    constexpr bool operator!=(onSdbmHashedString const& other) const { return mHashedString != other.mHashedString; }
    constexpr bool operator<(onSdbmHashedString const& other) const { return mHashedString < other.mHashedString; }

    static const onSdbmHashedString sNullHash;
};

inline constexpr onSdbmHashedString onSdbmHashedString::sNullHash{};
