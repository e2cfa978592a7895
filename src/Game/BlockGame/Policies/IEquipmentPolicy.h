#pragma once
// Adjusts the board's block frequencies and score multipliers from the character's belongings.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"

#include <map>

class BlockGameData;
class BlockSetWithFrequencies;

class IEquipmentPolicy : public onSmartObject
{
public:
    // Hands this policy to the board, which applies it and normalises its frequencies.
    void startGame(onPointer<BlockGameData> data);
    virtual void apply(BlockSetWithFrequencies& set, std::map<int, float>& multipliers) = 0;
};
