#pragma once
// 3x3 float matrix, kept only for its named constants.

class onMatrix3
{
public:
    float m[9] = {};

    static const onMatrix3 ZERO;
    static const onMatrix3 IDENTITY;
};

inline constexpr onMatrix3 onMatrix3::ZERO{};
inline constexpr onMatrix3 onMatrix3::IDENTITY{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
