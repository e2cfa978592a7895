#pragma once
// Little-endian coding of the fixed-width numbers of the binary forms, byte by byte so that the
// stored bytes never depend on the host.

#include <cstdint>
#include <cstring>

namespace LittleEndian {

inline void putU32(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
}

inline uint32_t getU32(uint8_t const* in)
{
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

inline void putU64(uint8_t* out, uint64_t value)
{
    putU32(out, uint32_t(value));
    putU32(out + 4, uint32_t(value >> 32));
}

inline uint64_t getU64(uint8_t const* in) { return uint64_t(getU32(in)) | uint64_t(getU32(in + 4)) << 32; }

inline uint32_t fromFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

inline float toFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline uint64_t fromDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}

inline double toDouble(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

} // namespace LittleEndian
