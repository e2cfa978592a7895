#pragma once
// A low and a high value; particle initializers draw values from such ranges.

#include "Kernel/IO/ISerializer.h"
#include "Math/onMath.h"

template <typename T> class onRange
{
public:
    constexpr onRange() = default;
    constexpr onRange(T low, T high) : mMin(low), mMax(high) {}

    // min + (max - min) x a uniform draw in [0, 1] (one rand() call).
    T getRandomValue() const { return mMin + (mMax - mMin) * onMath::UNIT_FRAND(); }

    // "min" and "max" in the open scope.
    void serialize(ISerializer* serializer)
    {
        serializer->io("min", mMin);
        serializer->io("max", mMax);
    }

    T mMin{};
    T mMax{};
};
