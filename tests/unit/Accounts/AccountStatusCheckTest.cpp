// Where the first-launch flow goes from the service's answer about this device.

#include "Game/Accounts/AccountStatusCheck.h"

#include <gtest/gtest.h>

namespace {

using Route = AccountStatusRoute;

TEST(AccountStatusCheckTest, EachStatusAndLocalStateHasItsRoute)
{
    // The facts are set by position and are all bools, so reordering the fields would still
    // compile and change every case. noPassword clears the second, unnamed the third.
    AccountStatusFacts const none{false, false, false};
    AccountStatusFacts const complete{true, true, true};
    AccountStatusFacts const noPassword{true, false, true};
    AccountStatusFacts const unnamed{true, true, false};
    struct Case
    {
        int status;
        AccountStatusFacts facts;
        Route route;
    };
    // Status 4 is the one whose route varies with the facts here. With both password and name
    // missing (none) it asks for authentication, so the password is settled before the character.
    // Statuses outside the known ones, such as 6 and -1, create an account.
    Case const cases[] = {
        {1, none, Route::IdentifiedPrompt},
        {2, complete, Route::IdentifiedPrompt},
        {4, complete, Route::LaunchGame},
        {4, noPassword, Route::NeedsAuthentication},
        {4, none, Route::NeedsAuthentication},
        {4, unnamed, Route::CharacterSetup},
        {3, none, Route::CreateAccount},
        {0, complete, Route::CreateAccount},
        {6, none, Route::CreateAccount},
        {-1, none, Route::CreateAccount},
        // A token the service no longer takes asks for the password, whatever is stored here.
        {5, complete, Route::NeedsAuthentication},
        {5, none, Route::NeedsAuthentication},
    };
    for (Case const& c : cases)
        EXPECT_EQ(AccountStatusCheck::routeForStatus(c.status, c.facts), c.route) << c.status;
}

// Offline, a missing password or name leads to the warning, not to the authentication or setup
// routes that status 4 would give.
TEST(AccountStatusCheckTest, WithoutAnAnswerOnlyACompleteAccountPlays)
{
    EXPECT_EQ(AccountStatusCheck::routeWithoutAnswer({true, true, true}), Route::LaunchGame);
    EXPECT_EQ(AccountStatusCheck::routeWithoutAnswer({true, false, true}), Route::OfflineWarning);
    EXPECT_EQ(AccountStatusCheck::routeWithoutAnswer({true, true, false}), Route::OfflineWarning);
    EXPECT_EQ(AccountStatusCheck::routeWithoutAnswer({false, false, false}), Route::OfflineWarning);
}

} // namespace
