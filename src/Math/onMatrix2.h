#pragma once
// 2x2 float matrix, kept only for its named constants (the game does no matrix arithmetic).

class onMatrix2
{
public:
    float m[4] = {};

    static const onMatrix2 ZERO;
    static const onMatrix2 IDENTITY;
};

inline constexpr onMatrix2 onMatrix2::ZERO{};
inline constexpr onMatrix2 onMatrix2::IDENTITY{{1.0f, 0.0f, 0.0f, 1.0f}};
