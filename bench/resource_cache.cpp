// The resource cache (a memory hit, a disk hit) and one request round trip through the resource
// repository to the loopback service: path building, the HTTP client, the reply read into a
// page of 20 objects merged with the memory cache, and the delegate.

#include "../tests/unit/Web/WebTestSupport.h"

#include "Config/Config.h"
#include "Kernel/Resource/IResourceRepository.h"
#include "Kernel/Resource/ResourceCache.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#if __has_include("support/testservice/TestService.h")
#include "support/testservice/TestService.h"
#define QUELM_BENCH_HAS_SERVICE 1
#endif

namespace {

using webtest::TestComment;

// Per-user state (the SQLite file) in a temporary folder for the whole run.
void useTemporaryHome()
{
    static bool done = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quelm-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        setenv("QUELM_HOME", pattern.c_str(), 1);
        static std::string folder = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)done;
}

constexpr unsigned int kObjects = 100;

void fillCache()
{
    useTemporaryHome();
    Config::Initialize();
    ResourceCache::Initialize();
    for (unsigned int i = 1; i <= kObjects; ++i)
        ResourceCache::Instance()->unsafeCacheNakedPointer(onPointer<IResource>(
            new TestComment(ResourceId<TestComment>(i, IResourceId::kRemote), "some comment text", int(i))));
}

void BM_MemoryCacheHit(benchmark::State& state)
{
    fillCache();
    unsigned int i = 0;
    for (auto _ : state) {
        onResourcePtr<TestComment> handle(ResourceId<TestComment>(1 + (i++ % kObjects), IResourceId::kRemote));
        benchmark::DoNotOptimize(handle.getOrLoadFromInMemoryCache());
    }
    ResourceCache::Shutdown();
}
BENCHMARK(BM_MemoryCacheHit);

// Each disk hit reads the row, rebuilds the object and caches it; the write-back is skipped when
// the object's bytes equal the row's. The cache keeps its file locked while it is open, so a hit
// takes no file locks (goal: 10 us a hit or less).
void BM_DiskCacheHit(benchmark::State& state)
{
    fillCache();
    for (auto _ : state) {
        state.PauseTiming();
        ResourceCache::Initialize(); // memory empty, the rows stay
        state.ResumeTiming();
        for (unsigned int i = 1; i <= kObjects; ++i)
            benchmark::DoNotOptimize(
                ResourceCache::Instance()->blockingGet<TestComment>(ResourceId<TestComment>(i, IResourceId::kRemote)));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
    ResourceCache::Shutdown();
}
BENCHMARK(BM_DiskCacheHit)->Unit(benchmark::kMicrosecond);

#ifdef QUELM_BENCH_HAS_SERVICE
using quelm::testing::Reply;
using quelm::testing::TestService;

std::string pageOfComments()
{
    std::string xml = "<comments><num_elements>20</num_elements><page>1</page><total_pages>1</total_pages>";
    for (int i = 0; i < 20; ++i)
        xml += "<comment><id>" + std::to_string(i + 1) + "</id><body>Ann%20B</body><likes>3</likes></comment>";
    return xml + "</comments>";
}

// Counts replies and ends the waiting runFor at each one, so a round trip is not stretched to
// the end of the run loop's slice.
class StoppingRecorder final : public ns::Object, public Callbackable
{
public:
    explicit StoppingRecorder(ns::RunLoop& loop) : mLoop(loop) {}
    bool canReceiveCallbacksNow() override { return true; }
    void onSuccess(ns::Object*) { finished(false); }
    void onFailure(ns::Object*) { finished(true); }
    onOCDelegate success() { return onOCDelegate(this, &StoppingRecorder::onSuccess); }
    onOCDelegate failure() { return onOCDelegate(this, &StoppingRecorder::onFailure); }
    size_t total() const { return mTotal.load(); }
    size_t failureCount() const { return mFailures.load(); }

private:
    void finished(bool failed)
    {
        if (failed)
            ++mFailures;
        ++mTotal;
        mLoop.stop();
    }

    ns::RunLoop& mLoop;
    std::atomic<size_t> mTotal{0};
    std::atomic<size_t> mFailures{0};
};

void BM_RepositoryRoundTrip(benchmark::State& state)
{
    fillCache();
    TestService service;
    service.start();
    service.route("GET", "comments.xml", Reply::xml(pageOfComments()).paginated());
    setenv("QUELM_SERVICE_URL", service.baseUrl().c_str(), 1);
    Config::Initialize();
    IResourceRepository repository(onRetainedPtr<NSString>("comment"));
    auto recorder = ns::make<StoppingRecorder>(ns::RunLoop::current());
    size_t expected = 0;
    for (auto _ : state) {
        repository.requestResources(&TestComment::s_RTTI, 1, 20, recorder->success(), recorder->failure(), {}, {});
        ++expected;
        while (recorder->total() < expected)
            ns::RunLoop::current().runFor(0.0005);
    }
    if (recorder->failureCount())
        state.SkipWithError("a request failed");
    service.stop();
    ResourceCache::Shutdown();
}
BENCHMARK(BM_RepositoryRoundTrip)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
