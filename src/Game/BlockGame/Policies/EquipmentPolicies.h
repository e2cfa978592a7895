#pragma once
// Equipment at game start: owned items add block multipliers and the class (tool) blocks the
// character may use share a spawn frequency of 0.075 (the Mine, the Smith); or nothing (the Tower).

#include "Common/onPointer.h"
#include "Game/BlockGame/Policies/IEquipmentPolicy.h"

class CharacterDescriptor;

class EquipmentCompletePolicy : public IEquipmentPolicy
{
public:
    EquipmentCompletePolicy(onPointer<CharacterDescriptor> character, bool flag);
    ~EquipmentCompletePolicy() override;
    void apply(BlockSetWithFrequencies& set, std::map<int, float>& multipliers) override;
    bool isToolUsableByCharacter(unsigned int blockTypeId) const;

private:
    onPointer<CharacterDescriptor> mCharacter;
    bool mFlag;
};

class EquipmentDoesNothingPolicy : public IEquipmentPolicy
{
public:
    void apply(BlockSetWithFrequencies&, std::map<int, float>&) override {}
};
