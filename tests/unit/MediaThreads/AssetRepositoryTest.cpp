// The asset repository: lookups, the two queues and the loading thread, re-pointing slots,
// unloading policy and saved handles. Built under ThreadSanitizer as well.

#include "Assets/AssetRepository.h"
#include "Assets/AssetPack.h"
#include "Assets/AssetThreadOwner.h"
#include "Host/Foundation/Thread.h"
#include "Host/Foundation/Time.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "support/WaitUntil.h"
#include "unit/MediaThreads/FakeAsset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace {

// Drives the asset repository through registering, queueing, background loading and unloading,
// with FakeAsset's ordered load record as the evidence of what was loaded. The fixture starts the
// repository before each test and shuts it down afterwards. Work done on the loading thread is
// awaited through waitFor on a condition. Tests that need entries to stay queued first park that
// thread in a held slow load, then queue, then release it.
bool waitFor(const std::function<bool()>& condition) { return quelm::test::waitUntil(condition); }

class AssetRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The load record is static and outlives a test, so it is cleared before Initialize starts
        // a loading thread that could add to it.
        FakeAsset::resetLoads();
        AssetRepository::Initialize();
        repository = AssetRepository::Instance();
    }
    void TearDown() override
    {
        // A test that stopped at a failed ASSERT may have left the loading thread waiting inside a
        // held slow load, and nothing later would wake it, so the hold is lifted before the
        // shutdown.
        FakeAsset::releaseSlowLoads();
        AssetRepository::Shutdown();
    }

    // An entry leaves its queue when the thread takes it, not when its load is done, so true does
    // not mean that everything has finished loading.
    bool queuesEmpty()
    {
        return !AssetRepository::hasAssetsToLoad(kAssetPriorityHigh) &&
               !AssetRepository::hasAssetsToLoad(kAssetPriorityLow);
    }

    AssetRepository* repository = nullptr;
};

TEST_F(AssetRepositoryTest, LookupsOfUnknownEmptyAndForeignNamesAreEmpty)
{
    EXPECT_TRUE(AssetRepository::get<FakeAsset>(nullptr).isEmpty());
    EXPECT_TRUE(AssetRepository::get<FakeAsset>("").isEmpty());
    EXPECT_TRUE(AssetRepository::get<FakeAsset>("tex_unknown").isEmpty());
    repository->createOrReplaceAsset<FakeAsset>("tex_a", "a.png");
    EXPECT_FALSE(AssetRepository::get<FakeAsset>("tex_a").isEmpty());
    EXPECT_TRUE(AssetRepository::get<OtherFakeAsset>("tex_a").isEmpty());
    // Re-registering under another class is refused; the slot keeps its class.
    EXPECT_FALSE(repository->createOrReplaceAsset<OtherFakeAsset>("tex_a", "b"));
    EXPECT_FALSE(AssetRepository::get<FakeAsset>("tex_a").isEmpty());
    // An empty handle yields nothing and loads nothing.
    EXPECT_FALSE(Asset<FakeAsset>().get());
    // Neither the lookups nor the registrations above touch a file; only the use of a handle does.
    EXPECT_TRUE(FakeAsset::loads().empty());
}

TEST_F(AssetRepositoryTest, HandlesLoadOnFirstUseAndRetryMissingFiles)
{
    repository->createOrReplaceAsset<FakeAsset>("tex_a", "a.png");
    repository->createOrReplaceAsset<FakeAsset>("tex_m", "missing");
    Asset<FakeAsset> a = AssetRepository::get<FakeAsset>("tex_a");
    EXPECT_FALSE(a.getContainer()->isLoaded());
    ASSERT_TRUE(a.get());
    EXPECT_EQ(a->file(), "a.png");
    EXPECT_TRUE(a.getContainer()->isLoaded());
    a.get();
    Asset<FakeAsset> m = AssetRepository::get<FakeAsset>("tex_m");
    EXPECT_FALSE(m.get());
    EXPECT_FALSE(m.get());
    // a.png is recorded once because the second get() finds the slot filled. A failed load leaves
    // the slot empty, so each get() on "missing" tries again.
    EXPECT_EQ(FakeAsset::loads(), (std::vector<std::string>{"a.png", "missing", "missing"}));
}

TEST_F(AssetRepositoryTest, RepointingShowsTheNewFileInEveryHandle)
{
    Asset<FakeAsset> first = repository->_blockAndLoad<FakeAsset>("tex_back", "town.png");
    EXPECT_EQ(first->file(), "town.png");
    // Handles refer to the slot and not to the loaded object, so first follows the name to its new
    // file without being looked up again.
    repository->createOrReplaceAsset<FakeAsset>("tex_back", "arena.png");
    EXPECT_FALSE(first.getContainer()->isLoaded()); // emptied even before a use
    EXPECT_EQ(first->file(), "arena.png");
    EXPECT_EQ(AssetRepository::get<FakeAsset>("tex_back")->file(), "arena.png");
}

// Occupies the loading thread with a slow load, so entries queued meanwhile stay queued until
// releaseSlowLoads().
#define OCCUPY_THREAD()                                                                                                \
    FakeAsset::holdSlowLoads();                                                                                        \
    repository->_queueLoad<FakeAsset>(kAssetPriorityHigh, "tex_block", "slow_block");                                  \
    FakeAsset::waitForSlowLoad()

TEST_F(AssetRepositoryTest, QueuesAreDedupedPerPriority)
{
    OCCUPY_THREAD();
    repository->_queueLoad<FakeAsset>(kAssetPriorityLow, "sfx_a", "a");
    repository->_queueLoad<FakeAsset>(kAssetPriorityLow, "sfx_a", "a");
    // The second low request is dropped as a duplicate, but this one is kept: an entry in one list
    // does not count as a duplicate in the other.
    repository->_queueLoad<FakeAsset>(kAssetPriorityHigh, "sfx_a", "a");
    EXPECT_EQ(repository->getQueueLength(kAssetPriorityLow), 1u);
    EXPECT_EQ(repository->getQueueLength(kAssetPriorityHigh), 1u);
    EXPECT_TRUE(AssetRepository::hasAssetsToLoad(kAssetPriorityLow));
    // One entry in each list: loaded twice.
    FakeAsset::releaseSlowLoads();
    // Three loads: the blocker and sfx_a once from each list.
    ASSERT_TRUE(waitFor([&] { return FakeAsset::loads().size() == 3; }));
    EXPECT_TRUE(queuesEmpty());
}

TEST_F(AssetRepositoryTest, ThreadLoadsPriorityZeroFirst)
{
    OCCUPY_THREAD();
    // The low entries go in first, so that the expected order can only come from priority. Within
    // one priority the order of queueing is kept.
    repository->_queueLoad<FakeAsset>(kAssetPriorityLow, "low1", "low1");
    repository->_queueLoad<FakeAsset>(kAssetPriorityLow, "low2", "low2");
    repository->_queueLoad<FakeAsset>(kAssetPriorityHigh, "high1", "high1");
    repository->_queueLoad<FakeAsset>(kAssetPriorityHigh, "high2", "high2");
    FakeAsset::releaseSlowLoads();
    ASSERT_TRUE(waitFor([&] { return FakeAsset::loads().size() == 5; }));
    EXPECT_EQ(FakeAsset::loads(), (std::vector<std::string>{"slow_block", "high1", "high2", "low1", "low2"}));
    EXPECT_TRUE(queuesEmpty());
}

TEST_F(AssetRepositoryTest, QueueEmptiesWhenTakenAndUseWaitsForTheLoadUnderWay)
{
    FakeAsset::holdSlowLoads();
    repository->_queueLoad<FakeAsset>(kAssetPriorityHigh, "tex_slow", "slow_one");
    FakeAsset::waitForSlowLoad();
    // Holds although the load is still blocked, because taking an entry already removes it from
    // its queue.
    EXPECT_FALSE(AssetRepository::hasAssetsToLoad(kAssetPriorityHigh));
    // Taken and still loading: a use waits for that load instead of loading again.
    FakeAsset::releaseSlowLoads();
    Asset<FakeAsset> slow = AssetRepository::get<FakeAsset>("tex_slow");
    // Comes after the release on purpose: get() waits for the load under way, and only this thread
    // can let that load go.
    ASSERT_TRUE(slow.get());
    ASSERT_TRUE(waitFor([&] { return slow.getContainer()->isLoaded(); }));
    EXPECT_EQ(FakeAsset::loads(), (std::vector<std::string>{"slow_one"}));
}

TEST_F(AssetRepositoryTest, AWaitOnAThreadThatHoldsTheLoadsLetsThemLand)
{
    // Fixed-step passes hold the loads, and a loading screen waits for them inside a pass.
    AssetRepository::LoadHold const hold;
    // A second hold on the same thread, so the wait must let loads land through nested holds and
    // not just a single one.
    AssetRepository::LoadHold const inner;
    repository->_queueLoad<FakeAsset>(kAssetPriorityLow, "tex_b", "b");
    // Queued second but expected first: while loads are held, priority decides and not the order
    // of arrival.
    repository->_queueLoad<FakeAsset>(kAssetPriorityHigh, "tex_a", "a");
    EXPECT_TRUE(AssetRepository::waitUntilEverythingQueuedIsLoaded(600.0));
    EXPECT_EQ(FakeAsset::loads(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AssetRepositoryTest, ThreadEndsWhenIdleAndQueueingStartsAnother)
{
    AssetThreadOwner* owner = repository->getThreadOwner();
    // The thread started by Initialize finds nothing and ends.
    ASSERT_TRUE(waitFor([&] { return !owner->isThreadLive(); }));
    repository->_queueLoad<FakeAsset>(kAssetPriorityHigh, "tex_a", "a");
    // Either half may be the true one. The new thread may still be at work, or it may have
    // recorded the load before this line runs, so checking only one of them would be a race.
    EXPECT_TRUE(owner->isThreadLive() || FakeAsset::loads().size() == 1);
    ASSERT_TRUE(waitFor([&] { return FakeAsset::loads().size() == 1; }));
    // More than 1 s after its last load it ends again.
    ASSERT_TRUE(waitFor([&] { return !owner->isThreadLive(); }));
    repository->pauseAllLoading();
    // Queueing after a pause must still lead to a load; a pause does not shut out later requests.
    repository->_queueLoad<FakeAsset>(kAssetPriorityLow, "tex_b", "b");
    ASSERT_TRUE(waitFor([&] { return FakeAsset::loads().size() == 2; }));
}

TEST_F(AssetRepositoryTest, ManyQueueingThreadsNeverStrandAnEntry)
{
    std::vector<ns::Ref<ns::Thread>> threads;
    for (int t = 0; t < 3; ++t) {
        // t is captured by value because the threads start only after this loop has ended, when a
        // reference to it would dangle.
        threads.push_back(ns::Thread::create("queueing", [this, t](ns::Thread&) {
            for (int i = 0; i < 20; ++i) {
                const std::string name = "tex_" + std::to_string(t) + "_" + std::to_string(i);
                // Each name is unique, so no request is dropped as a duplicate, and i % 2 spreads
                // the requests over both queues.
                repository->_queueLoad<FakeAsset>(AssetPriority(i % 2), name.c_str(), name.c_str());
                if (i % 7 == 0)
                    std::this_thread::yield();
            }
        }));
    }
    // Registry uses are serialized with the game thread's; queueing happens on these threads
    // here only to stress the queue lock and the thread hand-over.
    for (auto& thread : threads)
        thread->start();
    for (auto& thread : threads)
        thread->join();
    // 3 threads with 20 names each make 60. A smaller count would mean that an entry was queued
    // just as the loading thread ended and no new thread picked it up.
    ASSERT_TRUE(waitFor([&] { return FakeAsset::loads().size() == 60; }));
    EXPECT_TRUE(queuesEmpty());
}

TEST_F(AssetRepositoryTest, UnusedSlotsAreForgottenUnlessReferenced)
{
    repository->createOrReplaceAsset<FakeAsset>("tex_unheld", "u");
    // Looked up before the name is registered, so this handle is empty and refers to no slot. The
    // lookup is repeated after the registration to get a real reference.
    Asset<FakeAsset> held = AssetRepository::get<FakeAsset>(("tex_held"));
    repository->createOrReplaceAsset<FakeAsset>("tex_held", "h");
    held = AssetRepository::get<FakeAsset>("tex_held");
    repository->unloadUnusedAssets();
    EXPECT_EQ(repository->getNumRegisteredAssets(), 1u);
    // The temporary handle is gone at the end of this statement, so it does not protect the slot
    // in the second pass below.
    EXPECT_FALSE(AssetRepository::get<FakeAsset>("tex_held").isEmpty());
    held = Asset<FakeAsset>();
    repository->unloadUnusedAssets();
    EXPECT_EQ(repository->getNumRegisteredAssets(), 0u);
}

TEST_F(AssetRepositoryTest, OldAssetsUnloadFiveAtATimeInNameOrder)
{
    std::vector<Asset<FakeAsset>> handles;
    // Created out of alphabetical order, so that unloading in name order cannot be mistaken for
    // unloading in order of creation.
    for (const char* name : {"h", "b", "g", "a", "f", "c", "e", "d"})
        handles.push_back(repository->_blockAndLoad<FakeAsset>(name, name));
    // One second past the 30 second limit used below, which makes all eight assets old enough.
    const double old = ns::monotonicTime() - 31.0;
    for (auto& handle : handles)
        handle.getContainer()->setLastUsedTime(old);
    // Leaves seven candidates, b to h. One pass takes five of them in name order, b, c, d, e and
    // f, so g and h stay loaded for a later pass.
    AssetRepository::get<FakeAsset>("a").getContainer()->setLastUsedTime(ns::monotonicTime());
    repository->tryToUnloadOldAssets(30.0);
    std::string stillLoaded;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"})
        if (AssetRepository::get<FakeAsset>(name).getContainer()->isLoaded())
            stillLoaded += name;
    EXPECT_EQ(stillLoaded, "agh"); // a was used just now; b to f went
    // Unloading for age empties slots but keeps their names registered, and it happens even though
    // handles still refer to them.
    EXPECT_EQ(repository->getNumRegisteredAssets(), 8u);
}

TEST_F(AssetRepositoryTest, MemoryWarningFreesOnlyAssetsUnusedForTenSeconds)
{
    std::vector<Asset<FakeAsset>> handles;
    for (const char* name : {"a", "b", "c", "d"})
        handles.push_back(repository->_blockAndLoad<FakeAsset>(name, name));
    testing::internal::CaptureStdout();
    // All four were loaded a moment ago, so nothing qualifies, however many bytes are asked for.
    EXPECT_EQ(repository->tryToFreeMemory(524288), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Freed 0 bytes in response to low memory notification!\n");
    for (auto& handle : handles)
        handle.getContainer()->setLastUsedTime(ns::monotonicTime() - 10.5);
    testing::internal::CaptureStdout();
    // Each asset reports 1000 bytes. After a the total is 1000, still under 1500; b brings it to
    // 2000 and the pass stops, so c stays although it is just as old.
    EXPECT_EQ(repository->tryToFreeMemory(1500), 2000);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(handles[0].getContainer()->isLoaded());
    EXPECT_FALSE(handles[1].getContainer()->isLoaded());
    EXPECT_TRUE(handles[2].getContainer()->isLoaded());
}

TEST_F(AssetRepositoryTest, PacksQueueWhatTheyAreAsked)
{
    repository->_blockAndLoad<FakeAsset>("tex_loaded", "loaded");
    AssetPack pack(4);
    // add() only notes the request in the pack; names reach the repository when the pack queues
    // them.
    pack.add<FakeAsset>("tex_loaded", "loaded", kAssetPriorityHigh);
    pack.add<FakeAsset>("tex_new", "new", kAssetPriorityHigh);
    pack.add<FakeAsset>("sfx_low", "low", kAssetPriorityLow);
    EXPECT_TRUE(AssetRepository::get<FakeAsset>("tex_new").isEmpty()); // nothing registered yet
    // tex_loaded is skipped because its slot is filled, and with true passed the low priority
    // entry is left out as well, so only tex_new is loaded.
    pack.queueLoadingForAllAssetsNotAlreadyLoaded(true);
    ASSERT_TRUE(waitFor([&] { return FakeAsset::loads().size() == 2 && queuesEmpty(); }));
    EXPECT_EQ(FakeAsset::loads()[1], "new");
    EXPECT_TRUE(AssetRepository::get<FakeAsset>("sfx_low").isEmpty());
    pack.queueLoadingAll(); // loaded or not: reloads everything
    // The two earlier loads plus all three pack entries make 5, tex_loaded and tex_new being
    // loaded a second time.
    ASSERT_TRUE(waitFor([&] { return FakeAsset::loads().size() == 5; }));
}

TEST_F(AssetRepositoryTest, SavedHandlesReattachByNameWithoutLoading)
{
    Asset<FakeAsset> saved = repository->_blockAndLoad<FakeAsset>("tex_saved", "s");
    Asset<FakeAsset> empty;
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        // The writer lives in its own block, so it is finished and destroyed before the sink's
        // buffer is read.
        BinarySdbmKeyedWriter writer(onPointer<BinarySink>(sink), false);
        {
            // The scope names are the keys under which the handles are found again; the reader
            // below opens the same ones.
            ISerializer::Scope scope(&writer, "texture");
            saved.serialize(&writer);
        }
        ISerializer::Scope scope(&writer, "empty");
        empty.serialize(&writer);
    }
    // With the slot emptied here, the later isLoaded() check can tell whether reading a handle
    // triggers a load.
    repository->createOrReplaceAsset<FakeAsset>("tex_saved", "s"); // empties the slot
    onPointer<BinarySource> source(new BinaryMemorySource(sink->getDataBuffer(), sink->getDataSize()));
    BinarySdbmKeyedReader reader(source, false);
    Asset<FakeAsset> read;
    // Starts out attached on purpose: reading a saved empty handle must clear it, not just leave
    // it as it was.
    Asset<FakeAsset> readEmpty = saved;
    {
        ISerializer::Scope scope(&reader, "texture");
        read.serialize(&reader);
    }
    {
        ISerializer::Scope scope(&reader, "empty");
        readEmpty.serialize(&reader);
    }
    // The same container and not an equal one: the name leads back to the slot that is already
    // registered.
    EXPECT_EQ(read.getContainer().get(), saved.getContainer().get());
    EXPECT_FALSE(read.getContainer()->isLoaded());
    EXPECT_TRUE(readEmpty.isEmpty());
}

} // namespace
