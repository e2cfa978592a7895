#pragma once
// Quaternion (w, x, y, z), kept only for its named constants. IDENTITY is already of unit
// length, so normalising it changes nothing.

class onQuaternion
{
public:
    float w = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const onQuaternion ZERO;
    static const onQuaternion IDENTITY;
};

inline constexpr onQuaternion onQuaternion::ZERO{};
inline constexpr onQuaternion onQuaternion::IDENTITY{1.0f, 0.0f, 0.0f, 0.0f};
