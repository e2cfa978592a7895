#pragma once
// STAND-IN: replaced by the community records' local CharacterSummary (its viewed hints, its
// all-hints-completed flag and its displayed level), loaded through CharacterSummaryRepository.
// The hint state of the local player, kept in the local account's character record: a hint
// counts as viewed when all hints are completed or its id is in the viewed list. Every change
// is written to the account file at once, so a hint seen stays seen across launches.

#include "Common/onPointer.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Host/Foundation/Object.h"

class LocalHintSummary : public ns::Object
{
public:
    explicit LocalHintSummary(onPointer<CharacterDescriptor> character) : mCharacter(std::move(character)) {}

    // The local account's summary (the account is made or read back first); null without one.
    static ns::Ref<LocalHintSummary> loadLocalSummary();

    bool isHintViewed(int hintId) const;
    // Appends the id (no test for duplicates) and saves the account.
    void setHintViewed(int hintId);
    void setAllHintsCompleted(bool completed);
    // The level shown to players.
    unsigned int getLevelToDisplayToPlayer() const;
    CharacterDescriptor* character() const { return mCharacter.get(); }

private:
    static void save();
    onPointer<CharacterDescriptor> mCharacter;
};
