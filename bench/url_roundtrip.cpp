// One request round trip to the loopback test service: through ns::URLConnection (the transfer
// driven by the caller's run loop, delivery on that loop) next to a bare libcurl easy request.

#if __has_include("support/testservice/TestService.h")

#include "Host/Foundation/RunLoop.h"
#include "Host/URLLoading/URLConnection.h"
#include "support/testservice/TestService.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using quelm::testing::Reply;
using quelm::testing::TestService;

const std::string& body()
{
    static const std::string text = [] {
        std::string xml = "<ghosts>";
        for (int i = 0; i < 20; ++i)
            xml += "<ghost><id>" + std::to_string(i) + "</id><name>Ann%20B</name></ghost>";
        return xml + "</ghosts>";
    }();
    return text;
}

TestService& service()
{
    static TestService* shared = [] {
        auto* s = new TestService;
        // One connection per request: the service's keep-alive handling adds tens of
        // milliseconds per reply, which would hide both clients' own cost.
        s->start();
        s->route("GET", "ghosts.xml", Reply::xml(body()).paginated());
        return s;
    }();
    return *shared;
}

class Waiter : public ns::URLConnectionDelegate
{
public:
    size_t bytes = 0;
    bool done = false;
    bool failed = false;
    void didReceiveData(ns::URLConnection&, std::span<const uint8_t> data) override { bytes += data.size(); }
    // Ends the waiting runFor at once: it would otherwise run on to its deadline.
    void didFinishLoading(ns::URLConnection&) override
    {
        done = true;
        ns::RunLoop::current().stop();
    }
    void didFailWithError(ns::URLConnection&, const ns::URLError&) override
    {
        done = failed = true;
        ns::RunLoop::current().stop();
    }
};

void BM_URLConnectionRoundTrip(benchmark::State& state)
{
    ns::URLRequest request(service().url("ghosts.xml?page=1&per_page=20"));
    request.setValue("bench", "GAME-VERSION");
    for (auto _ : state) {
        Waiter waiter;
        auto connection = ns::URLConnection::create(request, &waiter);
        while (!waiter.done)
            ns::RunLoop::current().runFor(0.0005);
        if (waiter.failed || waiter.bytes != body().size()) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body().size()));
}
BENCHMARK(BM_URLConnectionRoundTrip)->UseRealTime();

size_t discard(char*, size_t size, size_t count, void* total)
{
    *static_cast<size_t*>(total) += size * count;
    return size * count;
}

void BM_BareCurlEasyRoundTrip(benchmark::State& state)
{
    std::string url = service().url("ghosts.xml?page=1&per_page=20");
    CURL* easy = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "GAME-VERSION: bench");
    size_t total = 0;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &total);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    for (auto _ : state) {
        total = 0;
        // The same handle each time, as the loader keeps one multi handle.
        if (curl_easy_perform(easy) != CURLE_OK || total != body().size()) {
            state.SkipWithError("request failed");
            break;
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body().size()));
}
BENCHMARK(BM_BareCurlEasyRoundTrip)->UseRealTime();

// The two side by side: each iteration makes one request each way, and the medians of the
// per-request times are compared, so load from other processes hits both alike.
void BM_ClientAgainstBareCurl(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    ns::URLRequest request(service().url("ghosts.xml?page=1&per_page=20"));
    request.setValue("bench", "GAME-VERSION");
    std::string url = service().url("ghosts.xml?page=1&per_page=20");
    CURL* easy = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "GAME-VERSION: bench");
    size_t total = 0;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &total);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    std::vector<double> client;
    std::vector<double> bare;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        total = 0;
        bool curlOk = curl_easy_perform(easy) == CURLE_OK && total == body().size();
        Clock::time_point middle = Clock::now();
        Waiter waiter;
        auto connection = ns::URLConnection::create(request, &waiter);
        while (!waiter.done)
            ns::RunLoop::current().runFor(0.0005);
        Clock::time_point end = Clock::now();
        if (!curlOk || waiter.failed || waiter.bytes != body().size()) {
            state.SkipWithError("request failed");
            break;
        }
        bare.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
        client.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    auto median = [](std::vector<double>& v) {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    double clientUs = median(client);
    double bareUs = median(bare);
    state.counters["client_us"] = clientUs;
    state.counters["bare_curl_us"] = bareUs;
    state.counters["ratio"] = bareUs > 0 ? clientUs / bareUs : 0;
}
BENCHMARK(BM_ClientAgainstBareCurl)->UseRealTime();

} // namespace

#else

#include <benchmark/benchmark.h>

// Built without the tests: the loopback service is not there to talk to.
static void BM_URLRoundTripNeedsTheTestService(benchmark::State& state)
{
    for (auto _ : state) {
    }
    state.SkipWithError("configure with QUELM_BUILD_TESTS=ON");
}
BENCHMARK(BM_URLRoundTripNeedsTheTestService);

#endif
