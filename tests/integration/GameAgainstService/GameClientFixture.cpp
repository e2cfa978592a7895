/*
 * Starts the game's client singletons against the in-process service before each test and takes
 * them down afterwards. Start-up first puts the service's URL into the environment, then
 * initializes the repositories in a fixed order and creates the recorder that counts answers.
 * Waiting and account creation both work on that running count. Tear-down first stops accepting
 * answers and drains the run loop, then shuts the singletons down and clears what would otherwise
 * carry over into the next test.
 */
#include "integration/GameAgainstService/GameClientFixture.h"

#include "Config/ApplicationSaveFiles.h"
#include "Config/Config.h"
#include "Game/Accounts/AuthenticationRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/Arena/NewsItem/NewsItemRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/InventoryItemRepository.h"
#include "Game/ItemCatalogues.h"
#include "Game/UnlockablesRepository.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Kernel/Resource/ResourceCache.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "Kernel/Resource/ResourceIdRepository.h"

#include <cstdlib>

namespace quelm::test {

void GameClientTest::SetUp()
{
    QuickHashServiceTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    // Comes before anything that touches save files, so that the clearing below and the singletons
    // work in the temporary home.
    mHome = std::make_unique<TempHome>();
    ApplicationSaveFiles::clear();
    std::string const url = "http://127.0.0.1:" + std::to_string(service().port()) + "/";
    // Set before the first singleton starts; the final 1 replaces a value inherited from the
    // shell.
    setenv("QUELM_SERVICE_URL", url.c_str(), 1);
    // The singletons the game starts, in its own order.
    Config::Initialize();
    ResourceCache::Initialize();
    ResourceIdRepository::Initialize();
    CharacterSummaryRepository::Initialize();
    AuthenticationRepository::Initialize();
    BlockSetRepository::Initialize();
    CharacterClassificationRepository::Initialize();
    UnlockablesRepository::Initialize();
    for (unsigned int group = 0; group < 2; ++group)
        UnlockablesRepository::Instance()->createUnlockableGroup("Mastery", "icon.png", "", 100 + group);
    InventoryItemRepository::Initialize();
    ScrollRepository::Initialize();
    ArenaGhostRepository::Initialize();
    WallCommentRepository::Initialize();
    ArenaDuelResultRepository::Initialize();
    NewsItemRepository::Initialize();
    AccountRepository::Initialize();
    accounts = AccountRepository::Instance();
    recorder = ns::make<webtest::DelegateRecorder>();
    // Set last, so that after an early return above TearDown does not shut down singletons that
    // were never started.
    mStarted = true;
}

void GameClientTest::TearDown()
{
    if (mStarted) {
        // Answers still on their way are dropped.
        recorder->accepting = false;
        // Runs while the singletons still exist, so late answers find their repositories alive and
        // are ignored by the recorder.
        webtest::runUntilIdle();
        // Roughly the reverse of the start order, though accounts start last and go down fifth.
        // The id repository, the cache and the configuration outlast the repositories.
        NewsItemRepository::Shutdown();
        ArenaDuelResultRepository::Shutdown();
        WallCommentRepository::Shutdown();
        ArenaGhostRepository::Shutdown();
        AccountRepository::Shutdown();
        ScrollRepository::Shutdown();
        InventoryItemRepository::Shutdown();
        UnlockablesRepository::Shutdown();
        CharacterClassificationRepository::Shutdown();
        BlockSetRepository::Shutdown();
        AuthenticationRepository::Shutdown();
        CharacterSummaryRepository::Shutdown();
        ResourceIdRepository::Shutdown();
        ResourceCache::Shutdown();
        Config::Shutdown();
        // Credentials are process-wide, so they are cleared to keep the next test from starting
        // with this player's.
        ResourceCredentials::clear();
        ApplicationSaveFiles::clear();
        unsetenv("QUELM_SERVICE_URL");
        mHome.reset();
    }
    QuickHashServiceTest::TearDown();
}

bool GameClientTest::waitForAnswers(size_t count)
{
    // The total covers successes and failures since the recorder was made, so callers pass the
    // earlier total plus the answers they expect.
    return webtest::runUntil([&] { return recorder->total() >= count; });
}

void GameClientTest::createLocalAccount(std::string const& name, std::string const& email, std::string const& password)
{
    size_t const before = recorder->total();
    accounts->createRemoteAccountThenCreateLocalAccount(
        onRetainedPtr<NSString>(email), onRetainedPtr<NSString>(password), onRetainedPtr<NSString>(password), 1,
        onRetainedPtr<NSString>(name), recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForAnswers(before + 1));
    // Compared with zero and not with an earlier count, so call this before any request that is
    // meant to fail.
    ASSERT_EQ(recorder->failureCount(), 0u);
    // A success that carries an object means the service refused the account; an accepted one
    // delivers nothing.
    ASSERT_FALSE(recorder->lastSuccess()) << "the service refused the account";
    ASSERT_TRUE(accounts->getLocalAccount());
}

} // namespace quelm::test
