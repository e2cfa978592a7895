/*
 * Holds three floats that default to zero; its constants are declared in the class but defined
 * after it, because a constexpr object needs the complete type.
 */
#pragma once
// Three-dimensional float vector, kept only for its named constants.

class onVector3
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const onVector3 ZERO;
    static const onVector3 UNIT_X;
    static const onVector3 UNIT_Y;
    static const onVector3 UNIT_Z;
};

inline constexpr onVector3 onVector3::ZERO{};
inline constexpr onVector3 onVector3::UNIT_X{1.0f, 0.0f, 0.0f};
inline constexpr onVector3 onVector3::UNIT_Y{0.0f, 1.0f, 0.0f};
inline constexpr onVector3 onVector3::UNIT_Z{0.0f, 0.0f, 1.0f};
