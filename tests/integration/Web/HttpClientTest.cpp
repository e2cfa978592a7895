// The HTTP client against the loopback service: what goes on the wire and how each request
// ends.

#include "Config/Config.h"
#include "Host/Foundation/Thread.h"
#include "Network/HTTP/HttpService.h"
#include "support/RefusingPort.h"
#include "support/TempHome.h"
#include "support/testservice/TestService.h"
#include "unit/Web/WebTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using quelm::testing::Reply;
using quelm::testing::TestService;

// Sends real requests from the client to a service on the loopback interface and checks both
// sides: what the service recorded and what the observer was told. The fixture starts the service
// first, puts its address in the environment and only then initializes Config, from which
// makeService takes the base address. A test registers routes, starts requests and waits until the
// observer holds enough ends. Both callbacks meet in note, which copies the request's state before
// it runs the test's own hook, so a hook that starts further requests finds the record complete.
class RecordingObserver final : public HttpServiceObserver
{
public:
    // A copy of what the request showed at the moment of its report. Tests look at it after the
    // client has dropped its own record.
    struct End
    {
        bool finished;
        int status;
        bool mayHaveReached;
        std::string data;
        onPointer<IHttpRequestUserData> userData;
    };
    std::vector<End> ends;
    // Runs inside the report, after the end is stored in ends. Left empty, it is skipped.
    std::function<void(HttpServiceRequestContainer*)> onEnd;

    void onFinishedDownloading(HttpServiceRequestContainer* c) override { note(c, true); }
    void onFailedDownloading(HttpServiceRequestContainer* c) override { note(c, false); }

private:
    void note(HttpServiceRequestContainer* c, bool finished)
    {
        auto const& data = c->mRequest->data();
        ends.push_back(End{finished, c->mRequest->statusCode(), c->mRequest->mayHaveReachedService(),
                           std::string(data.begin(), data.end()), c->mUserData});
        if (onEnd)
            onEnd(c);
    }
};

class HttpClientTest : public ::testing::Test
{
protected:
    // The order matters: the address must be in the environment before Config is initialized, and
    // it is asked for only once the service runs.
    void SetUp() override
    {
        service.start();
        setenv("QUELM_SERVICE_URL", service.baseUrl().c_str(), 1);
        Config::Initialize();
    }
    void TearDown() override
    {
        Config::Shutdown();
        // The variable belongs to the whole process, so leaving it set would point later tests at
        // a service that is gone.
        unsetenv("QUELM_SERVICE_URL");
    }

    // The service gets a bare observer pointer, so tests declare the observer ahead of the service
    // and it is destroyed after it. Null is accepted, for requests whose end nobody hears.
    std::unique_ptr<HttpService> makeService(HttpServiceObserver* observer)
    {
        return std::make_unique<HttpService>(Config::Instance()->getServiceUrl(), observer, false);
    }
    // The count is a total since the observer was made, not an increment: after one end has come,
    // waiting for the next one means passing 2.
    bool waitForEnds(RecordingObserver& observer, size_t count)
    {
        return webtest::runUntil([&] { return observer.ends.size() >= count; });
    }
    static HttpRequest::Body bytes(std::string const& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

    quelm::test::TempHome home;
    TestService service;
};

TEST_F(HttpClientTest, PutAndDeleteAreTunnelledAsPostWithTheBodyUnchanged)
{
    // Routes are registered under the intended method although the wire carries POST. Both
    // requests finish, so the service applies _method before it picks a route.
    service.route("PUT", "characters/update_name", Reply::xml("<ok/>"));
    service.route("DELETE", "comments/3.xml", Reply::xml("<ok/>"));
    RecordingObserver observer;
    auto http = makeService(&observer);
    // The body is already percent-encoded. Encoding it a second time would turn %20 into %2520,
    // which the check on the received body would catch.
    http->startRequest("characters/update_name", "PUT", bytes("name=Ann%20Lee"), {}, {}, {}, std::nullopt);
    http->startRequest("comments/3.xml", "DELETE", std::nullopt, {}, {}, {}, std::nullopt);
    ASSERT_TRUE(waitForEnds(observer, 2));
    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The two may arrive in either order.
    std::sort(requests.begin(), requests.end(), [](auto const& a, auto const& b) { return a.path < b.path; });
    // Sorted by path, characters/update_name comes before comments/3.xml, so index 0 is the PUT
    // and index 1 the DELETE.
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "characters/update_name");
    EXPECT_EQ(requests[0].query, "_method=put");
    EXPECT_EQ(requests[0].body, "name=Ann%20Lee");
    // No content type was handed in, so the form type is what the client puts on a body by itself.
    EXPECT_EQ(requests[0].header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].query, "_method=delete");
    EXPECT_EQ(requests[1].body, "");
    EXPECT_TRUE(observer.ends[0].finished && observer.ends[1].finished);
    EXPECT_EQ(http->getPendingCount(), 0u);
}

TEST_F(HttpClientTest, GetCarriesItsQueryTheVersionHeaderAndNoBodyOrContentType)
{
    // The route is named without the query; the service splits the two at the question mark and
    // reports them apart.
    service.route("GET", "ghosts.xml", Reply::xml("<ghosts/>"));
    RecordingObserver observer;
    auto http = makeService(&observer);
    http->startRequest("ghosts.xml?page=2&per_page=10", "GET", std::nullopt, {}, {}, {}, std::nullopt);
    ASSERT_TRUE(waitForEnds(observer, 1));
    auto request = service.requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query, "page=2&per_page=10");
    EXPECT_EQ(request.body, "");
    EXPECT_FALSE(request.header("Content-Type"));
    EXPECT_EQ(request.header("GAME-VERSION").value_or(""), Config::Instance()->getGameVersion().str());
    // A missing header reads as an empty string above and would equal an empty version. Requiring
    // " (" rules that out.
    EXPECT_NE(Config::Instance()->getGameVersion().str().find(" ("), std::string::npos);
    EXPECT_FALSE(request.header("Authorization")); // never ahead of a challenge
    EXPECT_TRUE(observer.ends[0].finished);
    EXPECT_EQ(observer.ends[0].data, "<ghosts/>");
}

TEST_F(HttpClientTest, MultipartContentTypeJoinsTheTwoValuesWithAComma)
{
    service.route("POST", "comments.xml", Reply::xml("<comment/>"));
    RecordingObserver observer;
    auto http = makeService(&observer);
    // The last argument is the multipart boundary. Giving it replaces the form content type that a
    // body otherwise gets.
    http->startRequest("comments.xml", "POST", bytes("--b--"), {}, {}, {}, std::string("sadf8as9fha3fpaef8ah"));
    ASSERT_TRUE(waitForEnds(observer, 1));
    EXPECT_EQ(service.requests().at(0).header("Content-type").value_or(""),
              "multipart/form-data,boundary=sadf8as9fha3fpaef8ah");
}

// A redirect and a 500 end as failures, the 500 even though it has a body, while a 204 finishes
// with empty data.
TEST_F(HttpClientTest, StatusDecidesTheEnd)
{
    service.route("GET", "moved.xml", Reply::redirect(service.url("elsewhere.xml")));
    // This target really exists, so a client that followed the redirect would succeed and show up
    // in the service's request list.
    service.route("GET", "elsewhere.xml", Reply::xml("<x/>"));
    service.route("GET", "empty.xml", Reply::withStatus(204));
    service.route("GET", "broken.xml", Reply::withStatus(500, "oops"));
    RecordingObserver observer;
    auto http = makeService(&observer);
    http->startRequest("moved.xml", "GET", std::nullopt, {}, {}, {}, std::nullopt);
    ASSERT_TRUE(waitForEnds(observer, 1));
    // Each request starts only after the one before has ended, so ends[0] to ends[2] match the
    // order of the starts.
    http->startRequest("empty.xml", "GET", std::nullopt, {}, {}, {}, std::nullopt);
    ASSERT_TRUE(waitForEnds(observer, 2));
    http->startRequest("broken.xml", "GET", std::nullopt, {}, {}, {}, std::nullopt);
    ASSERT_TRUE(waitForEnds(observer, 3));
    EXPECT_FALSE(observer.ends[0].finished);
    EXPECT_TRUE(observer.ends[1].finished);
    EXPECT_EQ(observer.ends[1].data, "");
    EXPECT_FALSE(observer.ends[2].finished);
    for (auto const& request : service.requests())
        EXPECT_NE(request.path, "elsewhere.xml"); // the location is never fetched
}

// A failed request that never left cannot have been acted on; one the service answered, or whose
// answer was cut short, may have been.
TEST_F(HttpClientTest, AFailureTellsWhetherTheRequestMayHaveReachedTheService)
{
    service.route("GET", "broken.xml", Reply::withStatus(503, "busy"));
    Reply cut = Reply::xml("<ok/>");
    // The body has 5 bytes but 500 are announced, so the client is left waiting for 495 that never
    // come and has to treat the answer as cut short.
    cut.announcedLength = 500;
    service.route("POST", "cut.xml", cut);
    quelm::test::RefusingPort down;
    ASSERT_NE(down.port(), 0);
    struct Case
    {
        char const* what;
        std::string base;
        char const* method;
        char const* path;
        bool mayHaveReached;
    };
    // The first two cases reach the running service. In the other three no connection is made, so
    // the request cannot have been acted on, whatever its method.
    Case const cases[] = {
        {"answered with a status", service.baseUrl(), "GET", "broken.xml", true},
        {"its answer cut short", service.baseUrl(), "POST", "cut.xml", true},
        {"the service down", down.baseUrl(), "POST", "cut.xml", false},
        {"no service configured", "", "POST", "cut.xml", false},
        {"an address that is none", "not a url/", "POST", "cut.xml", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingObserver observer;
        // Built directly instead of through makeService, because each case brings its own base
        // address. The fresh observer makes ends[0] this case's end.
        HttpService http(onRetainedPtr<NSString>(c.base), &observer, false);
        http.startRequest(c.path, c.method, bytes("a=1"), {}, {}, {}, std::nullopt);
        ASSERT_TRUE(waitForEnds(observer, 1));
        EXPECT_FALSE(observer.ends[0].finished);
        EXPECT_EQ(observer.ends[0].mayHaveReached, c.mayHaveReached);
    }
}

TEST_F(HttpClientTest, ChallengeIsAnsweredOnceAndASecondOneFails)
{
    service.route("GET", "authenticate.xml", Reply::xml("<ok/>"));
    service.requireBasicAuth("GET", "authenticate.xml", "ann@example.org", "s3cret");
    service.route("GET", "locked.xml", Reply::xml("<ok/>"));
    // The extra argument sets this route apart: the same credentials that finish authenticate.xml
    // fail here, where the client gives up after its one answer.
    service.requireBasicAuth("GET", "locked.xml", "ann@example.org", "s3cret", true);
    RecordingObserver observer;
    auto http = makeService(&observer);
    onRetainedPtr<NSString> email("ann@example.org"), password("s3cret");
    http->startRequest("authenticate.xml", "GET", std::nullopt, email, password, {}, std::nullopt);
    ASSERT_TRUE(waitForEnds(observer, 1));
    http->startRequest("locked.xml", "GET", std::nullopt, email, password, {}, std::nullopt);
    ASSERT_TRUE(waitForEnds(observer, 2));
    // The same route as the first request, now without credentials, so there is nothing to answer
    // the challenge with.
    http->startRequest("authenticate.xml", "GET", std::nullopt, {}, {}, {}, std::nullopt);
    ASSERT_TRUE(waitForEnds(observer, 3));
    EXPECT_TRUE(observer.ends[0].finished);
    EXPECT_FALSE(observer.ends[1].finished);
    EXPECT_FALSE(observer.ends[2].finished); // no credentials: the challenge fails the request
    auto requests = service.requests();
    ASSERT_GE(requests.size(), 2u);
    // One start makes two requests on the wire: the first goes out bare and draws the challenge,
    // the second repeats it with the header. Both entries therefore belong to the first
    // startRequest.
    EXPECT_FALSE(requests[0].header("Authorization"));
    EXPECT_EQ(requests[1].header("Authorization").value_or(""),
              "Basic " + quelm::testing::base64Encode("ann@example.org:s3cret"));
}

TEST_F(HttpClientTest, ObserverMayStartAnotherRequestFromItsReport)
{
    service.route("GET", "a.xml", Reply::xml("<a/>"));
    Reply slow = Reply::xml("<b/>");
    // The delay keeps b.xml unanswered while the pending count is checked between the two ends.
    slow.delaySeconds = 0.3;
    service.route("GET", "b.xml", slow);
    RecordingObserver observer;
    auto http = makeService(&observer);
    bool started = false;
    observer.onEnd = [&](HttpServiceRequestContainer*) {
        // The end of b.xml calls this hook as well. Without the flag each end would start another
        // request and the count would never settle.
        if (started)
            return;
        started = true;
        http->startRequest("b.xml", "GET", std::nullopt, {}, {}, {}, std::nullopt);
        // While its report runs, a.xml is still counted, so with b.xml just added there are two.
        EXPECT_EQ(http->getPendingCount(), 2u);
    };
    http->startRequest("a.xml", "GET", std::nullopt, {}, {}, {}, std::nullopt);
    ASSERT_TRUE(waitForEnds(observer, 1));
    EXPECT_EQ(http->getPendingCount(), 1u); // the ended record went, the new one stays
    ASSERT_TRUE(waitForEnds(observer, 2));
    EXPECT_EQ(observer.ends[1].data, "<b/>");
    EXPECT_EQ(http->getPendingCount(), 0u);
}

TEST_F(HttpClientTest, UnstartableRequestFailsBeforeStartReturnsAndUnobservedOnesEndSilently)
{
    RecordingObserver observer;
    HttpService broken(onRetainedPtr<NSString>("not a url/"), &observer, false);
    broken.startRequest("x.xml", "GET", std::nullopt, {}, {}, {}, std::nullopt);
    // There is no wait here: the failure is reported from inside startRequest. An observer must be
    // ready for a callback before that call returns.
    ASSERT_EQ(observer.ends.size(), 1u);
    EXPECT_FALSE(observer.ends[0].finished);
    EXPECT_EQ(broken.getPendingCount(), 0u);

    service.route("GET", "quiet.xml", Reply::xml("<q/>"));
    auto silent = makeService(nullptr);
    silent->startRequest("quiet.xml", "GET", std::nullopt, {}, {}, {}, std::nullopt);
    // With no observer, the pending count falling to zero is the one sign that the request has
    // ended.
    EXPECT_TRUE(webtest::runUntil([&] { return silent->getPendingCount() == 0; }));
}

TEST_F(HttpClientTest, RequestsOfADestroyedServiceNeverReport)
{
    Reply slow = Reply::xml("<slow/>");
    // The delay makes sure the service object is destroyed while its request is still open.
    slow.delaySeconds = 0.3;
    service.route("GET", "slow.xml", slow);
    RecordingObserver observer;
    auto http = makeService(&observer);
    http->startRequest("slow.xml", "GET", std::nullopt, {}, {}, {}, std::nullopt);
    http.reset();
    // A later request through the same loader: by its end the loader has taken the cancel
    // queued before it, and whatever it delivered to this thread before that has run.
    service.route("GET", "later.xml", Reply::xml("<later/>"));
    // A separate observer keeps the later end apart, so the first one stays empty unless the
    // cancelled request reports.
    RecordingObserver laterObserver;
    auto later = makeService(&laterObserver);
    later->startRequest("later.xml", "GET", std::nullopt, {}, {}, {}, std::nullopt);
    ASSERT_TRUE(waitForEnds(laterObserver, 1));
    EXPECT_TRUE(observer.ends.empty());
}

TEST_F(HttpClientTest, CredentialsGoOnlyToTheServiceHostOverHttpsOrLoopback)
{
    // Plain HTTP is trusted with credentials only on a numeric loopback address.
    service.route("GET", "authenticate.xml", Reply::xml("<ok/>"));
    service.requireBasicAuth("GET", "authenticate.xml", "ann@example.org", "s3cret");
    RecordingObserver observer;
    // The name leads to the same service as the numeric address, but it is a name. The client
    // therefore withholds the credentials and the challenge fails the request.
    std::string viaName = "http://localhost:" + std::to_string(service.port()) + "/";
    HttpService http(onRetainedPtr<NSString>(viaName), &observer, false);
    http.startRequest("authenticate.xml", "GET", std::nullopt, onRetainedPtr<NSString>("ann@example.org"),
                      onRetainedPtr<NSString>("s3cret"), {}, std::nullopt);
    ASSERT_TRUE(waitForEnds(observer, 1));
    EXPECT_FALSE(observer.ends[0].finished);
    ASSERT_EQ(service.requestCount(), 1u); // the challenge came, and was not answered
    EXPECT_FALSE(service.requests()[0].header("Authorization"));
}

TEST_F(HttpClientTest, OneServiceServesRequestsStartedOnTwoThreads)
{
    service.route("GET", "n.xml", Reply::xml("<n/>"));
    // Atomic because the test thread and the game thread both read it while callbacks add to it.
    std::atomic<int> ends{0};
    struct CountingObserver final : HttpServiceObserver
    {
        std::atomic<int>* ends;
        void onFinishedDownloading(HttpServiceRequestContainer*) override { ++*ends; }
        void onFailedDownloading(HttpServiceRequestContainer*) override { ++*ends; }
    } observer;
    // A local class cannot use the automatic variables around it, so the counter is handed over by
    // pointer.
    observer.ends = &ends;
    auto http = makeService(&observer);
    constexpr int kPerThread = 10;
    // Runs on both threads. Each starts 10 requests and then waits for the joint total of 20, so
    // neither leaves while the other's are still open.
    auto body = [&](ns::Thread&) {
        for (int i = 0; i < kPerThread; ++i)
            http->startRequest("n.xml", "GET", std::nullopt, {}, {}, {}, std::nullopt);
        webtest::runUntil([&] { return ends.load() >= 2 * kPerThread; });
    };
    auto game = ns::Thread::create("game", body);
    game->start();
    body(*game); // the test thread plays the main thread
    // After the join no other thread of this test is running, so the totals below are final.
    game->join();
    EXPECT_EQ(ends.load(), 2 * kPerThread);
    EXPECT_EQ(http->getPendingCount(), 0u);
}

} // namespace
