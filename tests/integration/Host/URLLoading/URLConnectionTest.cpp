// URL connections against the loopback test service.

#include "Host/URLLoading/URLConnection.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Thread.h"
#include "Host/Foundation/Time.h"
#include "Host/URLLoading/URLLoader.h"
#include "support/testservice/TestService.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

using quelm::testing::Reply;
using quelm::testing::TestService;

// Records what the connection reports, and on which thread.
class Recorder : public ns::URLConnectionDelegate
{
public:
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::vector<ns::Ref<ns::HTTPURLResponse>> responses;
    std::string data;
    std::optional<ns::URLError> error;
    std::vector<int> challengeCounts;
    bool done = false;
    // Answers a challenge; by default with the test credential.
    std::function<void(ns::URLConnection&, ns::URLAuthenticationChallenge&)> onChallenge;
    std::function<void(ns::URLConnection&)> onResponse;

    void didReceiveResponse(ns::URLConnection& connection, const ns::Ref<ns::HTTPURLResponse>& response) override
    {
        note("response");
        responses.push_back(response);
        data.clear();
        if (onResponse)
            onResponse(connection);
    }
    void didReceiveData(ns::URLConnection&, std::span<const uint8_t> bytes) override
    {
        note("data");
        data.append(bytes.begin(), bytes.end());
    }
    void didFinishLoading(ns::URLConnection&) override
    {
        note("finish");
        done = true;
    }
    void didFailWithError(ns::URLConnection&, const ns::URLError& failure) override
    {
        note("fail");
        error = failure;
        done = true;
    }
    void didReceiveAuthenticationChallenge(ns::URLConnection& connection,
                                           ns::URLAuthenticationChallenge& challenge) override
    {
        note("challenge");
        challengeCounts.push_back(challenge.previousFailureCount());
        if (onChallenge)
            onChallenge(connection, challenge);
        else
            challenge.useCredential({"ann@example.org", "pa:ss"});
    }

private:
    void note(const char* event)
    {
        if (!events.empty() && events.back() == "data" && std::string(event) == "data")
            return; // data may come in any number of pieces
        events.push_back(event);
        threads.push_back(std::this_thread::get_id());
    }
};

// Runs the calling thread's loop until `done`; real time only ends a wait that is failing anyway.
bool runUntil(const std::function<bool()>& done, double failAfterSeconds = 30.0)
{
    double deadline = ns::monotonicTime() + failAfterSeconds;
    while (!done() && ns::monotonicTime() < deadline)
        ns::RunLoop::current().runFor(0.005);
    return done();
}

// Runs the calling thread's loop until the test holds the only reference to `connection`: the
// loader has dropped its transfer and every delivery it posted has run, so nothing more can
// reach a delegate.
bool runUntilLetGo(const ns::Ref<ns::URLConnection>& connection)
{
    return runUntil([&] { return connection->retainCount() == 1; });
}

// Resident-set figures of this process in KiB ("VmHWM" is the peak since the last reset).
long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string const prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

// Starts a new peak: the kernel resets VmHWM to the current resident size.
bool resetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

class URLConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override { service.start(); }

    ns::Ref<ns::URLConnection> load(Recorder& recorder, const std::string& path, const std::string& method = "GET",
                                    std::optional<std::string> body = std::nullopt, double timeout = 5.0)
    {
        ns::URLRequest request(service.url(path), ns::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData, timeout);
        request.setHTTPMethod(method);
        if (body)
            request.setHTTPBody(std::vector<uint8_t>(body->begin(), body->end()));
        request.setValue("test 1.0 (1)", "GAME-VERSION");
        return ns::URLConnection::create(request, &recorder);
    }

    TestService service;
};

TEST_F(URLConnectionTest, GetDeliversResponseHeadersAndBodyOnTheStartingThread)
{
    service.route("GET", "ghosts.xml", Reply::xml("<ghosts><num_elements>0</num_elements></ghosts>").paginated());
    Recorder recorder;
    auto connection = load(recorder, "ghosts.xml?page=2&per_page=10");
    ASSERT_TRUE(connection);
    ASSERT_TRUE(runUntil([&] { return recorder.done; }));

    EXPECT_EQ(recorder.events, (std::vector<std::string>{"response", "data", "finish"}));
    for (auto id : recorder.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    ASSERT_EQ(recorder.responses.size(), 1u);
    const auto& response = *recorder.responses[0];
    EXPECT_EQ(response.statusCode(), 200);
    EXPECT_EQ(response.valueForHTTPHeaderField("Content-Type"), "application/xml");
    EXPECT_EQ(response.valueForHTTPHeaderField("Content-Disposition"), "paginated");
    EXPECT_EQ(recorder.data, "<ghosts><num_elements>0</num_elements></ghosts>");

    auto seen = service.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "ghosts.xml");
    EXPECT_EQ(seen[0].query, "page=2&per_page=10");
    EXPECT_EQ(seen[0].header("GAME-VERSION"), "test 1.0 (1)");
    EXPECT_FALSE(seen[0].header("Content-Type"));
    EXPECT_FALSE(seen[0].header("Authorization"));
    EXPECT_TRUE(seen[0].body.empty());
}

TEST_F(URLConnectionTest, PostSendsTheBodyByteExactWithTheGivenContentType)
{
    service.route("POST", "comments.xml", Reply::xml("<comment><id>7</id></comment>"));
    static const char raw[] = "--sadf8as9fha3fpaef8ah\r\nContent-Disposition: form-data; name=\"comment[text]\"\r\n\r\n"
                              "hi%20there\r\n--sadf8as9fha3fpaef8ah\r\n\0\xff binary\r\n--sadf8as9fha3fpaef8ah--";
    std::string body(raw, sizeof raw - 1);
    ns::URLRequest request(service.url("comments.xml"));
    request.setHTTPMethod("POST");
    request.setHTTPBody(std::vector<uint8_t>(body.begin(), body.end()));
    request.setValue("multipart/form-data", "Content-type");
    request.addValue("boundary=sadf8as9fha3fpaef8ah", "Content-type");
    Recorder recorder;
    auto connection = ns::URLConnection::create(request, &recorder);
    ASSERT_TRUE(runUntil([&] { return recorder.done; }));
    EXPECT_FALSE(recorder.error);

    auto seen = service.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, body);
    EXPECT_EQ(seen[0].header("Content-Type"), "multipart/form-data,boundary=sadf8as9fha3fpaef8ah");
    EXPECT_FALSE(seen[0].header("Expect"));
}

TEST_F(URLConnectionTest, FormBodiesAndTunnelledMethodsReachTheirRoutes)
{
    service.route("PUT", "characters/update_name", Reply::xml("<ok/>"));
    service.route("DELETE", "characters/3/remove_friend.xml", Reply::withStatus(204));
    service.route("POST", "accounts.xml", Reply::xml("<ok/>"));
    std::string big(20000, 'x'); // larger than form parsers usually accept in one go
    Recorder put, del, post;
    auto a = load(put, "characters/update_name?_method=put", "POST", "name=Ann");
    auto b = load(del, "characters/3/remove_friend.xml?_method=delete", "POST", "");
    auto c = load(post, "accounts.xml", "POST", "account_xml=" + big);
    ASSERT_TRUE(runUntil([&] { return put.done && del.done && post.done; }));
    EXPECT_EQ(put.responses.at(0)->statusCode(), 200);
    EXPECT_EQ(del.responses.at(0)->statusCode(), 204);
    EXPECT_TRUE(del.data.empty());
    EXPECT_EQ(del.events, (std::vector<std::string>{"response", "finish"}));
    EXPECT_EQ(post.responses.at(0)->statusCode(), 200);

    for (const auto& seen : service.requests()) {
        EXPECT_EQ(seen.method, "POST");
        if (seen.path == "characters/update_name") {
            EXPECT_EQ(seen.routedMethod, "PUT");
            EXPECT_EQ(seen.body, "name=Ann");
        } else if (seen.path == "accounts.xml") {
            EXPECT_EQ(seen.body.size(), big.size() + 12);
            EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
        } else {
            EXPECT_EQ(seen.routedMethod, "DELETE");
        }
    }
}

TEST_F(URLConnectionTest, DelegateCallsArriveOnTheRunLoopOfASecondThread)
{
    service.route("GET", "characters/1.xml", Reply::xml("<character/>"));
    Recorder recorder;
    std::thread::id workerId;
    auto worker = ns::Thread::create("requester", [&](ns::Thread&) {
        workerId = std::this_thread::get_id();
        auto connection = load(recorder, "characters/1.xml");
        runUntil([&] { return recorder.done; });
    });
    worker->start();
    worker->join();
    ASSERT_TRUE(recorder.done);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"response", "data", "finish"}));
    for (auto id : recorder.threads)
        EXPECT_EQ(id, workerId);
    EXPECT_NE(workerId, std::this_thread::get_id());
}

TEST_F(URLConnectionTest, SilenceLongerThanTheTimeoutFails)
{
    // The reply would come long after the test (the service lets go of it when it stops).
    Reply slow = Reply::xml("<late/>");
    slow.delaySeconds = 600;
    service.route("GET", "slow.xml", slow);
    Recorder recorder;
    double started = ns::monotonicTime();
    auto connection = load(recorder, "slow.xml", "GET", std::nullopt, 0.3);
    ASSERT_TRUE(runUntil([&] { return recorder.done; }));
    double elapsed = ns::monotonicTime() - started;
    ASSERT_TRUE(recorder.error);
    EXPECT_EQ(recorder.error->code, ns::URLError::TimedOut);
    EXPECT_EQ(recorder.error->description, "timed out"); // the idle time-out, not the deadline
    EXPECT_TRUE(recorder.error->requestSent) << "the server may have acted on it";
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"fail"}));
    EXPECT_GE(elapsed, 0.29); // never before the time-out, however loaded the machine
}

TEST_F(URLConnectionTest, ChallengeIsAnsweredOnceWithBasicCredentials)
{
    service.route("GET", "ghosts/active.xml", Reply::xml("<ghost/>"));
    service.requireBasicAuth("GET", "ghosts/active.xml", "ann@example.org", "pa:ss");
    Recorder recorder;
    recorder.onChallenge = [&](ns::URLConnection& connection, ns::URLAuthenticationChallenge& challenge) {
        EXPECT_EQ(challenge.host(), "127.0.0.1");
        EXPECT_EQ(challenge.port(), service.port());
        EXPECT_EQ(challenge.realm(), "quelm-test");
        EXPECT_EQ(challenge.failureResponse()->statusCode(), 401);
        (void)connection;
        challenge.useCredential({"ann@example.org", "pa:ss"});
    };
    auto connection = load(recorder, "ghosts/active.xml");
    ASSERT_TRUE(runUntil([&] { return recorder.done; }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"challenge", "response", "data", "finish"}));
    EXPECT_EQ(recorder.challengeCounts, (std::vector<int>{0}));
    EXPECT_EQ(recorder.data, "<ghost/>");

    auto seen = service.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].header("Authorization")) << "credentials went out before the server asked";
    EXPECT_EQ(seen[1].header("Authorization"), "Basic " + quelm::testing::base64Encode("ann@example.org:pa:ss"));
}

TEST_F(URLConnectionTest, ASecondChallengeComesWithFailureCountOneAndNoThirdRequestIsSent)
{
    service.route("GET", "authenticate.xml", Reply::xml("<account/>"));
    service.requireBasicAuth("GET", "authenticate.xml", "ann", "x", /*refuseAll=*/true);

    // The client's way: cancel the connection when the credential was refused.
    Recorder cancelling;
    cancelling.onChallenge = [](ns::URLConnection& connection, ns::URLAuthenticationChallenge& challenge) {
        if (challenge.previousFailureCount() > 0)
            connection.cancel();
        else
            challenge.useCredential({"ann", "x"});
    };
    auto first = load(cancelling, "authenticate.xml");
    ASSERT_TRUE(runUntil([&] { return cancelling.challengeCounts.size() == 2; }));
    ASSERT_TRUE(runUntilLetGo(first));
    EXPECT_EQ(cancelling.challengeCounts, (std::vector<int>{0, 1}));
    EXPECT_EQ(cancelling.events, (std::vector<std::string>{"challenge", "challenge"}));
    EXPECT_EQ(service.requestCount(), 2u);

    // A delegate that insists: the credential is not sent a second time.
    service.clearRequests();
    Recorder insisting;
    auto second = load(insisting, "authenticate.xml");
    ASSERT_TRUE(runUntil([&] { return insisting.done; }));
    EXPECT_EQ(insisting.challengeCounts, (std::vector<int>{0, 1}));
    ASSERT_TRUE(insisting.error);
    EXPECT_EQ(insisting.error->code, ns::URLError::UserCancelledAuthentication);
    EXPECT_EQ(service.requestCount(), 2u);
}

TEST_F(URLConnectionTest, ContinuingWithoutCredentialDeliversTheChallengeReply)
{
    service.route("GET", "private.xml", Reply::xml("<secret/>"));
    service.requireBasicAuth("GET", "private.xml", "a", "b");
    Recorder recorder;
    recorder.onChallenge = [](ns::URLConnection&, ns::URLAuthenticationChallenge& challenge) {
        challenge.continueWithoutCredential();
    };
    auto connection = load(recorder, "private.xml");
    ASSERT_TRUE(runUntil([&] { return recorder.done; }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"challenge", "response", "data", "finish"}));
    EXPECT_EQ(recorder.responses.at(0)->statusCode(), 401);
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST_F(URLConnectionTest, RedirectsAreDeliveredNotFollowed)
{
    service.route("GET", "target.xml", Reply::xml("<t/>"));
    service.route("GET", "moved.xml", Reply::redirect(service.url("target.xml")));
    service.route("GET", "moved-permanently.xml", Reply::redirect(service.url("target.xml"), 301));
    for (const char* path : {"moved.xml", "moved-permanently.xml"}) {
        Recorder recorder;
        auto connection = load(recorder, path);
        ASSERT_TRUE(runUntil([&] { return recorder.done; })) << path;
        ASSERT_EQ(recorder.responses.size(), 1u) << path;
        EXPECT_GE(recorder.responses[0]->statusCode(), 301);
        EXPECT_LE(recorder.responses[0]->statusCode(), 302);
        EXPECT_EQ(recorder.responses[0]->valueForHTTPHeaderField("Location"), service.url("target.xml"));
    }
    for (const auto& seen : service.requests())
        EXPECT_NE(seen.path, "target.xml");
}

TEST_F(URLConnectionTest, StatusesAndContentTypesArePassedThroughAsTheyCame)
{
    Reply untyped;
    untyped.body = "<x/>";
    Reply wrong = Reply::xml("{}");
    wrong.contentType = "application/json";
    service.route("GET", "error.xml", Reply::withStatus(500, "boom"));
    service.route("GET", "untyped.xml", untyped);
    service.route("GET", "wrong.xml", wrong);
    struct Case
    {
        const char* path;
        int status;
        std::optional<std::string> contentType;
    };
    for (const Case& c : {Case{"error.xml", 500, "text/plain"}, Case{"untyped.xml", 200, ""},
                          Case{"wrong.xml", 200, "application/json"}, Case{"nowhere.xml", 404, "text/plain"}}) {
        Recorder recorder;
        auto connection = load(recorder, c.path);
        ASSERT_TRUE(runUntil([&] { return recorder.done; })) << c.path;
        EXPECT_FALSE(recorder.error) << c.path;
        ASSERT_EQ(recorder.responses.size(), 1u) << c.path;
        EXPECT_EQ(recorder.responses[0]->statusCode(), c.status) << c.path;
        EXPECT_EQ(recorder.responses[0]->valueForHTTPHeaderField("Content-Type"), c.contentType) << c.path;
    }
}

TEST_F(URLConnectionTest, CancelStopsEveryFurtherDelegateCall)
{
    std::string big(512 * 1024, 'z');
    service.route("GET", "big.xml", Reply::xml(big));
    Recorder recorder;
    recorder.onResponse = [](ns::URLConnection& connection) { connection.cancel(); };
    auto connection = load(recorder, "big.xml");
    ASSERT_TRUE(runUntil([&] { return !recorder.responses.empty(); }));
    ASSERT_TRUE(runUntilLetGo(connection));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"response"}));

    // Cancelled before anything arrived: nothing at all.
    Reply slow = Reply::xml("<late/>");
    slow.delaySeconds = 0.2;
    service.route("GET", "slow.xml", slow);
    Recorder early;
    auto other = load(early, "slow.xml");
    other->cancel();
    ASSERT_TRUE(runUntilLetGo(other));
    EXPECT_TRUE(early.events.empty());
}

// The transfer runs on the starting thread; a cancel from another thread reaches it there and
// nothing reaches the delegate once cancel() has returned.
TEST_F(URLConnectionTest, ACancelFromAnotherThreadDropsTheTransferOnItsOwn)
{
    Reply never = Reply::xml("<late/>");
    never.delaySeconds = 600; // only the cancel can end this load
    service.route("GET", "never.xml", never);
    Recorder recorder;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> heardAfterCancel{false};
    recorder.onResponse = [&](ns::URLConnection&) { heardAfterCancel = cancelled.load(); };
    std::atomic<ns::URLConnection*> started{nullptr};
    bool letGo = false;
    auto worker = ns::Thread::create("requester", [&](ns::Thread&) {
        auto connection = load(recorder, "never.xml");
        started = connection.get();
        letGo = runUntilLetGo(connection);
    });
    worker->start();
    while (!started.load())
        std::this_thread::yield();
    started.load()->cancel();
    cancelled = true;
    worker->join();
    EXPECT_TRUE(letGo);
    EXPECT_FALSE(heardAfterCancel.load());
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(URLConnectionTest, TruncatedBodyIsAnError)
{
    Reply cut = Reply::xml("<ghosts><gh");
    cut.announcedLength = 500;
    service.route("GET", "cut.xml", cut);
    Recorder recorder;
    auto connection = load(recorder, "cut.xml");
    ASSERT_TRUE(runUntil([&] { return recorder.done; }));
    ASSERT_TRUE(recorder.error);
    EXPECT_EQ(recorder.error->code, ns::URLError::NetworkConnectionLost);
    EXPECT_TRUE(recorder.error->requestSent);
    EXPECT_EQ(recorder.events.back(), "fail");
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "finish"), 0);
}

TEST_F(URLConnectionTest, ClosedPortFailsAndAForgottenDelegateIsNotCalled)
{
    int port = service.port();
    service.stop();
    Recorder recorder;
    ns::URLRequest request("http://127.0.0.1:" + std::to_string(port) + "/x.xml");
    auto connection = ns::URLConnection::create(request, &recorder);
    ASSERT_TRUE(runUntil([&] { return recorder.done; }));
    ASSERT_TRUE(recorder.error);
    EXPECT_EQ(recorder.error->code, ns::URLError::CannotConnectToHost);
    EXPECT_FALSE(recorder.error->requestSent) << "no connection carried any of it";

    // The delegate goes away while its connection runs: the connection carries on silently.
    auto gone = std::make_unique<Recorder>();
    auto orphan = ns::URLConnection::create(request, gone.get());
    gone.reset();
    ASSERT_TRUE(runUntilLetGo(orphan));
}

// Serving the calling thread's loop until no transfer runs anywhere: its own transfer's end is
// delivered by the time the wait returns, and with nothing in flight it returns after one pass.
TEST_F(URLConnectionTest, ServingUntilNoTransfersDeliversThisThreadsOwnAnswer)
{
    ASSERT_EQ(ns::URLLoader::transfersInFlight(), 0u);
    bool posted = false;
    ns::RunLoop::current().post([&] { posted = true; });
    EXPECT_TRUE(ns::URLLoader::serveUntilNoTransfers(0)) << "nothing in flight: no wait at all";
    EXPECT_TRUE(posted) << "the loop's own calls are served";

    service.route("GET", "ghosts.xml", Reply::xml("<ghosts/>"));
    Recorder recorder;
    auto connection = load(recorder, "ghosts.xml");
    ASSERT_EQ(ns::URLLoader::transfersInFlight(), 1u);
    EXPECT_TRUE(ns::URLLoader::serveUntilNoTransfers(60));
    EXPECT_TRUE(recorder.done);
    EXPECT_EQ(recorder.data, "<ghosts/>");
}

// A transfer ending on another thread's loader wakes the waiting thread: the reply is held until
// the waiter has begun its wait, and only the transfer's end can finish it (no call of its own).
TEST_F(URLConnectionTest, ATransferEndingOnAnotherThreadWakesTheThreadWaitingForNone)
{
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    service.route("GET", "held.xml", [&](const quelm::testing::RecordedRequest&) {
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(100), [&] { return release; });
        return Reply::xml("<held/>");
    });
    Recorder recorder;
    std::atomic<bool> started{false};
    auto worker = ns::Thread::create("requester", [&](ns::Thread&) {
        auto connection = load(recorder, "held.xml");
        started = true;
        runUntil([&] { return recorder.done; }, 110);
    });
    worker->start();
    while (!started.load())
        std::this_thread::yield();
    // Run in the wait's first pass; the reply then ends the transfer while this thread rests.
    ns::RunLoop::current().post([&] {
        std::lock_guard lock(mutex);
        release = true;
        released.notify_all();
    });
    double const start = ns::monotonicTime();
    EXPECT_TRUE(ns::URLLoader::serveUntilNoTransfers(120));
    // Without the wake-up it would rest until its patience ran out (and then see none running).
    EXPECT_LT(ns::monotonicTime() - start, 60.0);
    EXPECT_EQ(ns::URLLoader::transfersInFlight(), 0u);
    worker->join();
    EXPECT_TRUE(recorder.done);
    EXPECT_FALSE(recorder.error);
}

// The wait is a guard against a hang: a transfer that does not end gives up after the patience.
TEST_F(URLConnectionTest, ServingUntilNoTransfersGivesUpOnATransferThatNeverEnds)
{
    Reply never = Reply::xml("<late/>");
    never.delaySeconds = 600;
    service.route("GET", "never.xml", never);
    Recorder recorder;
    auto connection = load(recorder, "never.xml");
    EXPECT_FALSE(ns::URLLoader::serveUntilNoTransfers(0.2));
    EXPECT_EQ(ns::URLLoader::transfersInFlight(), 1u);
    connection->cancel();
    EXPECT_EQ(ns::URLLoader::transfersInFlight(), 0u);
    EXPECT_TRUE(recorder.events.empty());
}

} // namespace

// Replies the loader must not keep whole: beyond the body cap or the deadline the load fails
// through the failure delegate, with at most the cap delivered and the memory bounded.

TEST_F(URLConnectionTest, AnEndlessBodyFailsAtTheSizeCapWithBoundedMemory)
{
    Reply endless = Reply::binary("");
    endless.endless = true;
    service.route("GET", "endless", endless);
    bool const measured = resetPeakMemory();
    long const before = statusKiB("VmRSS");
    Recorder recorder;
    auto connection = load(recorder, "endless");
    ASSERT_TRUE(runUntil([&] { return recorder.done; }));
    ASSERT_TRUE(recorder.error);
    EXPECT_EQ(recorder.error->code, ns::URLError::DataLengthExceedsMaximum);
    EXPECT_LE(recorder.data.size(), ns::URLRequest::kMaximumReplyBytes);
    EXPECT_EQ(recorder.events.back(), "fail");
    if (measured && before > 0) {
        // The delegate's copy (up to the cap), chunks in flight and the service's buffers; a
        // sanitizer's shadow memory multiplies all of it. Unbounded, the endless body would
        // grow by gigabytes in the same time.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        long const shadowFactor = 8;
#else
        long const shadowFactor = 1;
#endif
        long const peakGrowthKiB = statusKiB("VmHWM") - before;
        EXPECT_LT(peakGrowthKiB, (long(ns::URLRequest::kMaximumReplyBytes / 1024) * 4 + 16 * 1024) * shadowFactor);
    }
}

TEST_F(URLConnectionTest, ABodyAnnouncedLargerThanTheCapFailsBeforeAnyOfItArrives)
{
    Reply huge = Reply::binary(std::string(1024, 'b'));
    huge.announcedLength = size_t(500) * 1024 * 1024;
    service.route("GET", "huge", huge);
    Recorder recorder;
    auto connection = load(recorder, "huge");
    ASSERT_TRUE(runUntil([&] { return recorder.done; }));
    ASSERT_TRUE(recorder.error);
    EXPECT_EQ(recorder.error->code, ns::URLError::DataLengthExceedsMaximum);
    EXPECT_TRUE(recorder.data.empty());
}

TEST_F(URLConnectionTest, AChallengeWithAnEndlessBodyFailsAtTheSizeCap)
{
    Reply challenge = Reply::withStatus(401, "");
    challenge.headers.push_back({"WWW-Authenticate", "Basic realm=\"quelm\""});
    challenge.endless = true;
    service.route("GET", "endless-challenge", challenge);
    Recorder recorder;
    auto connection = load(recorder, "endless-challenge");
    ASSERT_TRUE(runUntil([&] { return recorder.done; }));
    ASSERT_TRUE(recorder.error);
    EXPECT_EQ(recorder.error->code, ns::URLError::DataLengthExceedsMaximum);
    EXPECT_TRUE(recorder.challengeCounts.empty());
}

TEST_F(URLConnectionTest, ATricklingBodyFailsAtTheDeadlineThoughNeverIdle)
{
    Reply trickle = Reply::binary("t");
    trickle.endless = true;
    trickle.trickleSeconds = 0.02;
    service.route("GET", "trickle", trickle);
    Recorder recorder;
    // The deadline runs on the real clock: long enough for the first bytes to arrive on a loaded
    // machine under a sanitizer, and well short of the idle time-out.
    ns::URLRequest request(service.url("trickle"), ns::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData, 10.0);
    request.setDeadlineInterval(3.0);
    auto connection = ns::URLConnection::create(request, &recorder);
    ASSERT_TRUE(runUntil([&] { return recorder.done; }));
    ASSERT_TRUE(recorder.error);
    EXPECT_EQ(recorder.error->code, ns::URLError::TimedOut);
    // Bytes kept arriving, and it was the deadline, not the 5 s idle time-out, that ended it.
    EXPECT_FALSE(recorder.data.empty());
    EXPECT_EQ(recorder.error->description, "deadline passed");
}

namespace {

// Serves canned replies, one per connection and in order, on a raw loopback socket: replies the
// test service's library would never write (a reply whose first header line is a continuation).
class CannedReplies
{
public:
    explicit CannedReplies(std::vector<std::string> replies) : m_replies(std::move(replies))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~CannedReplies()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/canned"; }

private:
    void serve()
    {
        for (const std::string& reply : m_replies) {
            int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            char request[4096];
            (void)::recv(client, request, sizeof request, 0);
            (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
        }
    }

    std::vector<std::string> m_replies;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace

// A continuation line where the first header field should be is a malformed reply; it fails the
// load it came with, however many loads ran before it (the first one leaves its header fields behind).
TEST(URLConnectionRawReplyTest, AFoldedFirstHeaderFailsAfterEarlierLoads)
{
    CannedReplies server({"HTTP/1.1 200 OK\r\nX-Earlier: kept until the next load\r\nContent-Length: 2\r\n\r\nok",
                          "HTTP/1.1 200 OK\r\n folded: onto nothing\r\nContent-Length: 2\r\n\r\nok"});
    for (int load = 0; load < 2; ++load) {
        Recorder recorder;
        ns::URLRequest request(server.url(), ns::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData, 5.0);
        auto connection = ns::URLConnection::create(request, &recorder);
        ASSERT_TRUE(runUntil([&] { return recorder.done; }));
        if (load == 0) {
            EXPECT_EQ(recorder.data, "ok");
            EXPECT_FALSE(recorder.error);
        } else {
            EXPECT_TRUE(recorder.error);
        }
        ASSERT_TRUE(runUntilLetGo(connection));
    }
}

// A load ends where the reply's framing ends it: at the announced length (bytes past it are not
// body), and not at an announced length that chunked framing overrides.
TEST(URLConnectionRawReplyTest, ALoadEndsWhereTheReplyFramingEndsIt)
{
    struct Case
    {
        const char* reply;
        const char* body;
        bool fails;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokay", "ok", false},
        {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nyes", "yes", false},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n2\r\nok\r\n", "ok", true},
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nok", "ok", true},
    };
    std::vector<std::string> replies;
    for (const Case& c : cases)
        replies.emplace_back(c.reply);
    CannedReplies server(replies);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Recorder recorder;
        ns::URLRequest request(server.url(), ns::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData, 5.0);
        auto connection = ns::URLConnection::create(request, &recorder);
        ASSERT_TRUE(runUntil([&] { return recorder.done; }));
        EXPECT_EQ(recorder.data, c.body);
        EXPECT_EQ(bool(recorder.error), c.fails);
        EXPECT_EQ(recorder.events.back(), c.fails ? "fail" : "finish");
        ASSERT_TRUE(runUntilLetGo(connection));
    }
}
