#pragma once
// The social runs' launch: the game against the test's own service, on the map, with the account
// the start-up flow makes, signed in as one of the service's accounts.

#include "integration/Service/ServiceHarness.h"
#include "support/FirstLaunch.h"
#include "support/shell/ShellHarness.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/MapState/MapView.h"
#include "Kernel/Resource/ResourceCredentials.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace quelm::test {

inline void launchSignedInAs(std::unique_ptr<ShellHarness>& shell, ServiceHarness& service, CreatedAccount const& who)
{
    shell = std::make_unique<ShellHarness>();
    setenv("QUELM_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(service.port()) + "/").c_str(), 1);
    shell->launch();
    shell->frameFor(0.3);
    ASSERT_TRUE(shell->frameUntil([&] { return MapView::framesDrawn() > 3; })) << "map not shown";
    ASSERT_TRUE(makeAccountAsTheFlowDoes());
    PlayerAccount* account = AccountRepository::Instance()->getLocalAccount();
    ASSERT_NE(account, nullptr);
    // The account's summary takes the server id, as the account download gives it.
    account->setCharacterSummaryByRemoteId(ResourceId<CharacterSummary>(unsigned(who.id), IResourceId::kRemote));
    ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString>(who.credentials.email),
                                             onRetainedPtr<NSString>(who.credentials.password));
}

} // namespace quelm::test
