#pragma once
// A name reduced to its 32-bit sdbm hash. Compared and ordered as one unsigned number;
// keys the type repository, the state factory, game parameters and every keyed-binary key.

#include "Common/onHashedString.h"

#include <cstdint>

// h = c + h * 65599 over the unsigned bytes, wrapping at 32 bits; no seed, no final mixing.
// A null pointer or an empty string hashes to 0 (the null name).
// Four bytes are folded per step (h * P^4 + c0 * P^3 + c1 * P^2 + c2 * P + c3, the same value
// modulo 2^32), so the chain of dependent multiplications is a quarter as long: keyed-binary
// reads hash every key name they are asked for.
constexpr uint32_t onSdbmHash(char const* text)
{
    if (!text)
        return 0;
    constexpr uint32_t P = 65599u;
    constexpr uint32_t P2 = P * P;
    constexpr uint32_t P3 = P2 * P;
    constexpr uint32_t P4 = P3 * P;
    auto const byte = [](char c) { return static_cast<uint32_t>(static_cast<unsigned char>(c)); };
    uint32_t h = 0;
    for (;; text += 4) {
        uint32_t const c0 = byte(text[0]);
        if (!c0)
            return h;
        uint32_t const c1 = byte(text[1]);
        if (!c1)
            return h * P + c0;
        uint32_t const c2 = byte(text[2]);
        if (!c2)
            return h * P2 + c0 * P + c1;
        uint32_t const c3 = byte(text[3]);
        if (!c3)
            return h * P3 + c0 * P2 + c1 * P + c2;
        h = h * P4 + c0 * P3 + c1 * P2 + c2 * P + c3;
    }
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
