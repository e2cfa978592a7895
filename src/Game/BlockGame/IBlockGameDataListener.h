#pragma once
// Told about a changed board value under a hashed key ("multiplier", "score", "fire", ...).

#include "Common/onSdbmHashedString.h"

class IBlockGameDataListener
{
public:
    virtual ~IBlockGameDataListener() = default;
    virtual void onValueChanged(onSdbmHashedString const& key, float oldValue, float newValue) = 0;
};
