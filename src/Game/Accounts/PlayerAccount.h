#pragma once
// STAND-IN: replaced by the accounts subsystem's player account.
// The local account. Stand-in until the accounts subsystem is built: only its character.

#include "Common/onPointer.h"
#include "Game/Character/CharacterDescriptor.h"

class PlayerAccount
{
public:
    explicit PlayerAccount(onPointer<CharacterDescriptor> character) : mCharacter(character) {}
    onPointer<CharacterDescriptor> getCharacter() const { return mCharacter; }

private:
    onPointer<CharacterDescriptor> mCharacter;
};
