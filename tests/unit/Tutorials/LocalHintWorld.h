#pragma once
// The world the tutorials' hint state lives in, for tests: the community records' world with the
// summary repository, and (on request) a local account whose character the summary mirrors its
// hint changes into.

#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "unit/Community/CommunityTestSupport.h"

namespace tutorialtest {

class LocalHintWorld
{
public:
    explicit LocalHintWorld(bool withLocalAccount = true)
    {
        CharacterSummaryRepository::Initialize();
        if (withLocalAccount)
            makeLocalAccount();
    }
    ~LocalHintWorld() { CharacterSummaryRepository::Shutdown(); }
    LocalHintWorld(LocalHintWorld const&) = delete;
    LocalHintWorld& operator=(LocalHintWorld const&) = delete;

    void makeLocalAccount() { character = mCommunity.makeLocalAccount(onRetainedPtr<NSString>("Hero")); }

private:
    communitytest::CommunityWorld mCommunity;

public:
    // The local account's character; null without an account.
    onPointer<CharacterDescriptor> character;
};

} // namespace tutorialtest
