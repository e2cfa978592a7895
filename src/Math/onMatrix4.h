#pragma once
// 4x4 float matrix, kept only for its named constants.

class onMatrix4
{
public:
    float m[16] = {};

    static const onMatrix4 ZERO;
    static const onMatrix4 IDENTITY;
};

inline constexpr onMatrix4 onMatrix4::ZERO{};
inline constexpr onMatrix4 onMatrix4::IDENTITY{
    {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
