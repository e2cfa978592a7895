#pragma once
// Hashed names of the class powers' tuning parameters. The game-parameter repository keys its
// records by them, and the pop behaviours and class effects look their values up with them.

#include "Common/onSdbmHashedString.h"

class GameParameterKeys
{
public:
    static const onSdbmHashedString sDreamEaterChainParams;
    static const onSdbmHashedString sDreamEaterDamageParams;
    static const onSdbmHashedString sTimeStopperParams;
    static const onSdbmHashedString sSorcererDamageParams;
    static const onSdbmHashedString sSorcererDurationParams;
    static const onSdbmHashedString sIllusionistDamageParams;
    static const onSdbmHashedString sIllusionistChainParams;
    static const onSdbmHashedString sIllusionistDurationParams;
    static const onSdbmHashedString sAlchemistDamageParams;
    static const onSdbmHashedString sAlchemistChainParams;
    static const onSdbmHashedString sStrategistChainParams;
};
