#pragma once
// The game's own client (its account and community repositories, its HTTP service and resource
// cache) in a temporary home, pointed at the real web service running in-process on loopback,
// on SQLite or on a throw-away PostgreSQL database. Replies reach the test's run loop.

#include "integration/Service/ServiceHarness.h"
#include "unit/Web/WebTestSupport.h"

#include "Game/Accounts/AccountRepository.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"
#include "Kernel/Resource/onOCResourcePtr.h"
#include "support/TempHome.h"

#include <memory>
#include <vector>

namespace quelm::test {

class GameClientTest : public QuickHashServiceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Waits until the recorder has seen `count` answers in all.
    bool waitForAnswers(size_t count);
    // The object of the last boxed handle a success delegate received.
    template <typename T> T* deliveredObject()
    {
        auto* box = dynamic_cast<onOCResourcePtr*>(recorder->lastSuccess().get());
        return box ? box->getAs<T>().getOrLoadFromInMemoryCache() : nullptr;
    }
    // The objects of the last page a success delegate received, in reply order.
    template <typename T> std::vector<T*> deliveredPage()
    {
        std::vector<T*> objects;
        auto* page = dynamic_cast<PaginatedResourceResponse*>(recorder->lastSuccess().get());
        if (!page)
            return objects;
        std::vector<onResourcePtr<T>> handles;
        createTypedSeriesFromPaginatedResponse(page, handles);
        for (auto& handle : handles)
            objects.push_back(handle.getOrLoadFromInMemoryCache());
        return objects;
    }
    PaginatedResourceResponse* deliveredPaging()
    {
        return dynamic_cast<PaginatedResourceResponse*>(recorder->lastSuccess().get());
    }

    // Creates this installation's account through the game (kind 13) and waits for its answer.
    void createLocalAccount(std::string const& name, std::string const& email, std::string const& password);

    AccountRepository* accounts = nullptr;
    ns::Ref<webtest::DelegateRecorder> recorder;

private:
    std::unique_ptr<TempHome> mHome;
    bool mStarted = false;
};

} // namespace quelm::test
