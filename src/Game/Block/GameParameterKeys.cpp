/*
 * Builds the hashed keys, each from the literal name its parameter record goes by. The literal
 * decides the hash, so changing one letter makes lookups miss the stored record. Static objects in
 * other source files should not read these keys in their own initialisers, as the order between
 * files is not fixed.
 */
#include "Game/Block/GameParameterKeys.h"

const onSdbmHashedString GameParameterKeys::sDreamEaterChainParams("dream_eater_chain_parameters");
const onSdbmHashedString GameParameterKeys::sDreamEaterDamageParams("dream_eater_damage_parameters");
const onSdbmHashedString GameParameterKeys::sTimeStopperParams("time_stopper_parameters");
const onSdbmHashedString GameParameterKeys::sSorcererDamageParams("sorcerer_damage_parameters");
const onSdbmHashedString GameParameterKeys::sSorcererDurationParams("sorcerer_duration_parameters");
const onSdbmHashedString GameParameterKeys::sIllusionistDamageParams("illusionist_damage_parameters");
const onSdbmHashedString GameParameterKeys::sIllusionistChainParams("illusionist_chain_parameters");
const onSdbmHashedString GameParameterKeys::sIllusionistDurationParams("illusionist_duration_parameters");
const onSdbmHashedString GameParameterKeys::sAlchemistDamageParams("alchemist_damage_parameters");
const onSdbmHashedString GameParameterKeys::sAlchemistChainParams("alchemist_chain_parameters");
const onSdbmHashedString GameParameterKeys::sStrategistChainParams("strategist_chain_parameters");
