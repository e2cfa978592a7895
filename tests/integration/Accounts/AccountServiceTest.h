/*
 * Each test gets its own running service and a fresh recorder, and the base fixture's SetUp runs
 * between the repositories' start and the first use of the accounts. A test would route replies,
 * send a request, wait for the delegates, then read the sent form body back pair by pair.
 */
#pragma once
// The account requests' fixture: a loopback web service named in the environment, the
// configuration and the repositories in place, and a recorder for the requests' delegates.

#include "unit/Accounts/AccountTestSupport.h"

#include "Config/ApplicationSaveFiles.h"
#include "Config/Config.h"
#include "Game/Accounts/AuthenticationRepository.h"
#include "Platform/Email/EmailPrompter.h"
#include "support/testservice/TestService.h"
#include "unit/Web/WebTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace accounttest {

class AccountServiceTest : public AccountTest
{
protected:
    void SetUp() override
    {
        service.start();
        // Set before Config::Initialize so the address is already in the environment when the
        // configuration and repositories start; the 1 replaces any value already there.
        setenv("QUELM_SERVICE_URL", service.baseUrl().c_str(), 1);
        Config::Initialize();
        AuthenticationRepository::Initialize();
        AccountTest::SetUp();
        accounts = AccountRepository::Instance();
        device = PlayerAccount::getDeviceIdentifier();
        service.route("POST", "authenticate.xml", quelm::testing::Reply::xml("<ok/>"));
        recorder = ns::make<webtest::DelegateRecorder>();
    }
    void TearDown() override
    {
        // Undoes SetUp roughly in reverse, with the service stopped last so it outlives the
        // shutdowns.
        AccountTest::TearDown();
        AuthenticationRepository::Shutdown();
        Config::Shutdown();
        ApplicationSaveFiles::clear();
        unsetenv("QUELM_SERVICE_URL");
        service.stop();
    }

    // Compares the recorder's total, not the calls since the last wait, so a second wait needs a
    // higher count.
    bool waitForDelegates(size_t count = 1)
    {
        return webtest::runUntil([&] { return recorder->total() >= count; });
    }
    std::string accountPath(char const* action) { return "accounts/" + device + "/" + action; }

    static std::string decoded(std::string const& text)
    {
        return EmailPrompter::convertFromValidParameter(onRetainedPtr<NSString>(text)).str();
    }
    // The value of one pair of a form body, decoded; nullopt when absent.
    static std::optional<std::string> formValue(std::string const& body, std::string const& key)
    {
        // For "a=1&b=2" and key "b", the first pair ends at 3, start becomes 4, and the second
        // yields "2".
        for (size_t start = 0; start < body.size();) {
            size_t end = body.find('&', start);
            if (end == std::string::npos)
                end = body.size();
            std::string const pair = body.substr(start, end - start);
            // The key is matched undecoded; a pair without '=' is skipped, and the first of
            // duplicates wins.
            if (size_t const eq = pair.find('='); eq != std::string::npos && pair.substr(0, eq) == key)
                return decoded(pair.substr(eq + 1));
            start = end + 1;
        }
        return std::nullopt;
    }

    quelm::testing::TestService service;
    AccountRepository* accounts = nullptr;
    std::string device;
    ns::Ref<webtest::DelegateRecorder> recorder;
};

} // namespace accounttest
