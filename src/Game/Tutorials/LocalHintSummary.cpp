// STAND-IN: replaced by the community records' local CharacterSummary.
#include "Game/Tutorials/LocalHintSummary.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/LocalAccountSave.h"

#include <algorithm>

// Gives null when the repository, the account or its character is absent, so callers must test the
// result.
ns::Ref<LocalHintSummary> LocalHintSummary::loadLocalSummary()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    onPointer<CharacterDescriptor> character = account ? account->getCharacter() : onPointer<CharacterDescriptor>();
    if (!character)
        return nullptr;
    return ns::make<LocalHintSummary>(character);
}

bool LocalHintSummary::isHintViewed(int hintId) const
{
    if (!mCharacter)
        return false;
    // Held until the method returns, so the flag and the list are read as one state and the search
    // runs under the same lock.
    auto lock = mCharacter->lockRecord();
    if (mCharacter->isAllHintsCompleted())
        return true;
    std::vector<int> const& viewed = mCharacter->getViewedHints();
    return std::find(viewed.begin(), viewed.end(), hintId) != viewed.end();
}

void LocalHintSummary::setHintViewed(int hintId)
{
    if (!mCharacter)
        return;
    // The record is changed first and then saved, so the file gets the new id.
    mCharacter->setHintViewed(hintId);
    save();
}

void LocalHintSummary::setAllHintsCompleted(bool completed)
{
    if (!mCharacter)
        return;
    mCharacter->setAllHintsCompleted(completed);
    save();
}

unsigned int LocalHintSummary::getLevelToDisplayToPlayer() const
{
    // Without a character the level is 0.
    return mCharacter ? mCharacter->getNextUnlockableLevel() : 0;
}

void LocalHintSummary::save() { LocalAccountSave::save(); }
