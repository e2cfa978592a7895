#pragma once
// Marker bytes of the keyed-binary form.

#include <cstdint>

namespace BinaryKeyed {

constexpr uint8_t ScopeMarkerBegin = 0x24; // "$", then the scope's key
constexpr uint8_t DataMarker = 0x26;       // "&", then the key, a 32-bit length and the bytes
constexpr uint8_t ScopeMarkerEnd = 0x2A;   // "*", closes the innermost scope

} // namespace BinaryKeyed
