// The resource repository against the loopback service: requests on the wire, replies read
// into objects and pages, the memory -> disk -> server lookup, delegate threads, and every
// unusable reply ending in the failure delegate with nothing cached.

#include "Config/ApplicationSaveFiles.h"
#include "Config/Config.h"
#include "Host/Foundation/Thread.h"
#include "Kernel/Resource/IResourceRepository.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "Kernel/Resource/ResourceIdRepository.h"
#include "support/TempHome.h"
#include "support/testservice/TestService.h"
#include "unit/Web/WebTestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>

namespace {

using quelm::testing::RecordedRequest;
using quelm::testing::Reply;
using quelm::testing::TestService;
using webtest::DelegateRecorder;
using webtest::TestComment;
using webtest::TestSummary;

// Passes the resource name "comment" to the base, and the paths the tests expect are built on its
// plural: comments.xml for the collection, comments/17.xml for one object. It also counts runs of
// the failure hook, which the delegate recorder cannot see.
class CommentRepository final : public IResourceRepository
{
public:
    CommentRepository() : IResourceRepository(onRetainedPtr<NSString>("comment")) {}
    int failedHooks = 0;

protected:
    // Only counts and ignores both arguments. The fault test compares the count with the number of
    // failure delegates, so a failure that skipped the hook or ran it twice would show.
    void onFailed(ResourceHttpRequestData*, std::vector<uint8_t> const*) override { ++failedHooks; }
};

// A second resource name, so that custom actions are checked under characters/ and not only under
// the comment paths.
class CharacterRepository final : public IResourceRepository
{
public:
    CharacterRepository() : IResourceRepository(onRetainedPtr<NSString>("character")) {}
};

// Remote ids are the ones that may appear in a URL. A kLocal id with the same number is a
// different object, and a request for it fails before anything is sent.
ResourceId<TestComment> remoteComment(unsigned int n) { return ResourceId<TestComment>(n, IResourceId::kRemote); }

// Inserts the body as it stands, without escaping, so a test that wants blanks passes them
// percent-encoded: "blank%20here" is read back as "blank here".
std::string commentXml(unsigned int id, std::string const& body, int likes = 0)
{
    return "<comment><id>" + std::to_string(id) + "</id><body>" + body + "</body><likes>" + std::to_string(likes) +
           "</likes></comment>";
}

// The same three fields as commentXml, written at the top level with no enclosing scope. That
// makes the bytes a usable single object but an unusable page, which the fault test relies on.
std::string commentBinary(unsigned int id, std::string const& body, int likes)
{
    return webtest::keyedBinary([&](ISerializer* s) {
        unsigned int number = id;
        onRetainedPtr<NSString> text(body);
        s->io("id", number);
        s->io("body", text);
        s->io("likes", likes);
    });
}

// Gives each test its own service, home directory, cache, repository and recorder. Requests go
// through the repository to the service, and the results come back through the recorder's
// delegates, which means a test has to run this thread's loop before it can look at a server
// reply.
class ResourceRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.start();
        // The service is started first so that baseUrl() belongs to a running service, and the
        // variable is set before Config and the cache are initialized, so neither can start with
        // another address.
        setenv("QUELM_SERVICE_URL", service.baseUrl().c_str(), 1);
        Config::Initialize();
        ResourceCache::Initialize();
        cache = ResourceCache::Instance();
        repository = std::make_unique<CommentRepository>();
        recorder = ns::make<DelegateRecorder>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the repository goes while the cache and the
        // configuration still exist. The credentials and the environment variable are process-wide
        // and would otherwise carry over into the next test.
        repository.reset();
        ResourceCache::Shutdown();
        Config::Shutdown();
        ResourceCredentials::clear();
        unsetenv("QUELM_SERVICE_URL");
    }

    // Counts successes and failures together and from the start of the test, so waiting for the
    // third request takes 3, not 1. A surplus delegate also satisfies the wait, which is why tests
    // check the exact counts afterwards.
    bool waitForDelegates(size_t count)
    {
        return webtest::runUntil([&] { return recorder->total() >= count; });
    }

    RecordedRequest onlyRequest()
    {
        // The request goes out as this thread runs its loop.
        EXPECT_TRUE(webtest::runUntil([&] { return !service.requests().empty(); }));
        // Copies the list before clearing it, so the next call sees only the next request. It
        // waits for the request to arrive, not for its reply; a test that needs the reply calls
        // waitForDelegates as well.
        auto requests = service.requests();
        EXPECT_EQ(requests.size(), 1u);
        service.clearRequests();
        // ASSERT macros need a void function, so an empty list is not stopped above. Returning a
        // blank request lets the caller's comparisons fail instead of calling front() on an empty
        // vector.
        return requests.empty() ? RecordedRequest{} : requests.front();
    }

    // The comment handed to the last success delegate.
    TestComment* deliveredComment()
    {
        // A single object arrives boxed in an onOCResourcePtr. The cast gives null both for a
        // success with nothing and for a page result, so callers check the pointer before they use
        // it.
        auto* box = dynamic_cast<onOCResourcePtr*>(recorder->lastSuccess().get());
        if (!box)
            return nullptr;
        return box->getAs<TestComment>().getOrLoadFromInMemoryCache();
    }

    // Through the cache's own connection: the file is locked to it while it is open.
    int diskRows()
    {
        // If the prepare fails, statement stays null: the step then does not return SQLITE_ROW,
        // the result is -1, and finalizing null does nothing. Since -1 is not 0, a failed query
        // cannot pass for an empty table.
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(ResourceCache::Instance()->getDiskDatabase(), "SELECT count(*) FROM cached_resources", -1,
                           &statement, nullptr);
        int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return count;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    quelm::test::TempHome home;
    TestService service;
    // Borrowed, not owned. A test that initializes the cache again must fetch this pointer again.
    ResourceCache* cache = nullptr;
    std::unique_ptr<CommentRepository> repository;
    ns::Ref<DelegateRecorder> recorder;
};

// Requests on the wire -------------------------------------------------------------------------

TEST_F(ResourceRepositoryTest, IndexRequestsFollowBothPagingRules)
{
    service.route("GET", "comments.xml", Reply::xml("<comments/>"));
    struct Case
    {
        // Selects the overload. The short form leaves out page 0 but writes per_page even when it
        // is 0, while the action form leaves out either value when it is 0. Page 2 with 0 per page
        // therefore gives "page=2&per_page=0" in one and just "page=2" in the other.
        bool actionForm;
        int page, perPage;
        char const* query;
    } const cases[] = {
        {false, 2, 10, "character_id=7&page=2&per_page=10"}, {false, 0, 10, "character_id=7&per_page=10"},
        {false, 2, 0, "character_id=7&page=2&per_page=0"},   {true, 2, 0, "character_id=7&page=2"},
        {true, 0, 5, "character_id=7&per_page=5"},
    };
    for (auto const& c : cases) {
        // Built anew for each case. The caller's parameters come before the paging ones in the
        // expected query, and the comparison is on the whole string, so that order is part of the
        // check.
        IResourceRepository::Writer writer(new HttpNestedQueryStringWriter());
        int character = 7;
        writer->io("character_id", character);
        if (c.actionForm)
            repository->requestResources(IndexResourceAction, nullptr, c.page, c.perPage, recorder->success(),
                                         recorder->failure(), writer, nullptr, {}, std::string("POST"));
        else
            repository->requestResources(nullptr, c.page, c.perPage, recorder->success(), recorder->failure(), writer,
                                         {});
        RecordedRequest request = onlyRequest();
        // Holds for the action form too, although it is passed "POST": an index request stays a
        // GET and carries its parameters in the query.
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "comments.xml");
        EXPECT_EQ(request.query, c.query);
    }
    // One delegate for each of the five cases. The loop above waited only for the requests, so
    // replies may still be on their way here.
    EXPECT_TRUE(waitForDelegates(5));
    EXPECT_EQ(recorder->successCount(), 5u); // no type record: success with nothing
    EXPECT_EQ(recorder->lastSuccess().get(), nullptr);
}

TEST_F(ResourceRepositoryTest, ShowCustomAndDestroyPaths)
{
    // Credentials are set although no route here asks for them, so that the missing Authorization
    // header below shows they are held back and not merely absent.
    ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString>("ann@example.org"), onRetainedPtr<NSString>("pw"));
    service.route("GET", "comments/17.xml", Reply::xml(commentXml(17, "x")));
    service.route("POST", "characters/5/add_friend.xml", Reply::xml("<ok/>"));
    service.route("GET", "characters/friends.xml", Reply::xml("<ok/>"));
    // Routed as DELETE although the request travels as a POST with _method=delete. The service
    // matches on the routed method, and the last block checks both.
    service.route("DELETE", "comments/3.xml", Reply::xml("<ok/>"));
    service.route("POST", "characters/search.xml", Reply::xml("<ok/>"));

    repository->requestResource(remoteComment(17), recorder->success(), recorder->failure());
    EXPECT_EQ(onlyRequest().path, "comments/17.xml");

    // Uses the same recorder as the comment repository, so the final count of five covers both.
    CharacterRepository characters;
    // The id is typed as a TestSummary, yet the path becomes characters/5/...: the repository's
    // name picks the collection, and the id adds only its number.
    ResourceId<TestSummary> five(5, IResourceId::kRemote);
    characters.requestResource("add_friend", nullptr, recorder->success(), recorder->failure(), {}, &five, {},
                               std::string("POST"));
    RecordedRequest addFriend = onlyRequest();
    EXPECT_EQ(addFriend.method, "POST");
    EXPECT_EQ(addFriend.path, "characters/5/add_friend.xml");
    EXPECT_EQ(addFriend.body, "");
    EXPECT_FALSE(addFriend.header("Authorization")); // credentials wait for a challenge

    // Without an id the action follows the collection directly, and without a method the request
    // is a GET.
    characters.requestResource("friends", nullptr, recorder->success(), recorder->failure(), {}, nullptr, {},
                               std::nullopt);
    RecordedRequest friends = onlyRequest();
    EXPECT_EQ(friends.method, "GET");
    EXPECT_EQ(friends.path, "characters/friends.xml");

    IResourceRepository::Writer writer(new HttpNestedQueryStringWriter());
    onRetainedPtr<NSString> query("Ann Lee");
    writer->io("query", query);
    // With POST the writer's content moves into the multipart body, which leaves the query empty.
    // The same writer in a GET would end up in the query, as the index test shows.
    characters.requestResource("search", nullptr, recorder->success(), recorder->failure(), writer, nullptr, {},
                               std::string("POST"));
    RecordedRequest search = onlyRequest();
    EXPECT_EQ(search.query, "");
    // Compared byte for byte: the value is percent-encoded even inside a multipart part, and the
    // closing boundary ends in two dashes with no line break after it.
    EXPECT_EQ(search.body, "--sadf8as9fha3fpaef8ah\r\nContent-Disposition: form-data; "
                           "name=\"query\"\r\n\r\nAnn%20Lee\r\n--sadf8as9fha3fpaef8ah--");

    ResourceId<TestComment> three(3, IResourceId::kRemote);
    repository->request(nullptr, DestroyResourceAction, recorder->success(), recorder->failure(), {}, &three, {}, {},
                        std::nullopt);
    RecordedRequest destroy = onlyRequest();
    EXPECT_EQ(destroy.method, "POST");
    EXPECT_EQ(destroy.routedMethod, "DELETE");
    EXPECT_EQ(destroy.path, "comments/3.xml");
    EXPECT_EQ(destroy.query, "_method=delete");
    EXPECT_TRUE(waitForDelegates(5));
    EXPECT_EQ(recorder->failureCount(), 0u);
}

TEST_F(ResourceRepositoryTest, CreatePostsTheWholeResourceAndTheReplyGivesItsServerId)
{
    // Started here because the test needs predictable local ids: the first one created is 1, which
    // both the disk checks and the expected comment[id_local] part depend on.
    ResourceIdRepository::Initialize();
    service.route("POST", "comments.xml", Reply::xml(commentXml(88, "hi%20there", 2)));
    onPointer<TestComment> comment(new TestComment(ResourceIdRepository::createLocalId<TestComment>(), "hi there", 2));
    // A reference to another resource is sent as its id alone, under the nested key
    // comment[poster][id].
    comment->mPoster = onResourcePtr<TestSummary>(ResourceId<TestSummary>(9, IResourceId::kRemote));
    // Cached under its local id before the request, so that the checks at the end can follow the
    // same object from local id 1 to remote id 88.
    cache->unsafeCacheNakedPointer(onPointer<IResource>(comment.get()));
    ASSERT_TRUE(cache->isResourceInDiskCache(ResourceId<TestComment>(1, IResourceId::kLocal)));

    repository->createResource(onPointer<IResource>(comment.get()), recorder->success(), recorder->failure(), {});
    RecordedRequest create = onlyRequest();
    EXPECT_EQ(create.method, "POST");
    EXPECT_EQ(create.path, "comments.xml");
    EXPECT_EQ(create.query, "");
    EXPECT_EQ(create.header("Content-type").value_or(""), "multipart/form-data,boundary=sadf8as9fha3fpaef8ah");
    EXPECT_EQ(create.body,
              "--sadf8as9fha3fpaef8ah\r\nContent-Disposition: form-data; name=\"comment[id_local]\"\r\n\r\n1\r\n"
              "--sadf8as9fha3fpaef8ah\r\nContent-Disposition: form-data; name=\"comment[body]\"\r\n\r\nhi%20there\r\n"
              "--sadf8as9fha3fpaef8ah\r\nContent-Disposition: form-data; name=\"comment[likes]\"\r\n\r\n2\r\n"
              "--sadf8as9fha3fpaef8ah\r\nContent-Disposition: form-data; name=\"comment[poster][id]\"\r\n\r\n9\r\n"
              "--sadf8as9fha3fpaef8ah--");

    // Up to here only the outgoing request was checked. The object takes its new id when the reply
    // is handled, so the checks below must come after this wait.
    ASSERT_TRUE(waitForDelegates(1));
    ASSERT_EQ(recorder->successCount(), 1u);
    EXPECT_EQ(deliveredComment(), comment.get()); // the caller's own object
    EXPECT_EQ(comment->getId(), remoteComment(88));
    EXPECT_EQ(comment->mBody.str(), "hi there");
    EXPECT_EQ(cache->unsafeGetFromMemory(&TestComment::s_RTTI, remoteComment(88)).get(), comment.get());
    EXPECT_TRUE(cache->isResourceInDiskCache(remoteComment(88)));
    // The row under the local id has to go when the one under 88 appears; otherwise the same
    // comment would be on disk twice.
    EXPECT_FALSE(cache->isResourceInDiskCache(ResourceId<TestComment>(1, IResourceId::kLocal)));
    // The id repository is started by this test and not by SetUp, so TearDown does not close it.
    ResourceIdRepository::Shutdown();
    ApplicationSaveFiles::clear();
}

// Replies ----------------------------------------------------------------------------------------

TEST_F(ResourceRepositoryTest, SingleObjectsInBothFormsAreCachedAndDelivered)
{
    service.route("GET", "comments/5.xml", Reply::xml(commentXml(5, "blank%20here", 3)));
    service.route("GET", "comments/6.xml", Reply::binary(commentBinary(6, "binary", 4)));
    for (unsigned int id : {5u, 6u}) {
        repository->requestResource(remoteComment(id), recorder->success(), recorder->failure());
        // The count is cumulative: id 5 waits for one delegate and id 6 for two.
        ASSERT_TRUE(waitForDelegates(id - 4));
        TestComment* comment = deliveredComment();
        ASSERT_NE(comment, nullptr);
        EXPECT_EQ(comment->getId(), remoteComment(id));
        EXPECT_EQ(comment->mBody.str(), id == 5 ? "blank here" : "binary");
        EXPECT_EQ(comment->mLikes, id == 5 ? 3 : 4);
        // Compares addresses, not contents: the delivered object must be the one the cache holds,
        // not a copy of it.
        EXPECT_EQ(cache->unsafeGetFromMemory(&TestComment::s_RTTI, remoteComment(id)).get(), comment);
        EXPECT_TRUE(cache->isResourceInDiskCache(remoteComment(id)));
    }
}

TEST_F(ResourceRepositoryTest, AnObjectAlreadyInMemoryWinsOverTheReply)
{
    // Holding a reference for the whole test keeps the object alive and its address valid for the
    // comparison below.
    onPointer<TestComment> old(new TestComment(remoteComment(5), "old", 1));
    cache->unsafeCacheNakedPointer(onPointer<IResource>(old.get()));
    service.route("GET", "comments/5.xml", Reply::xml(commentXml(5, "new", 9)));
    repository->requestResource(remoteComment(5), recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates(1));
    // The reply carries "new" and 9 likes, but the delegate gets the existing object with its old
    // text. Code that holds the object never sees it replaced, and memory still has one object for
    // the id.
    EXPECT_EQ(deliveredComment(), old.get());
    EXPECT_EQ(old->mBody.str(), "old");
    EXPECT_EQ(cache->getMemoryCount(&TestComment::s_RTTI), 1u);
}

TEST_F(ResourceRepositoryTest, ShowOfAUrlIdGivesTheObjectThatUrlId)
{
    service.route("GET", "comments/latest.xml", Reply::xml(commentXml(31, "latest")));
    ResourceId<TestComment> url;
    // The URL id is made by writing an "id_url" key and reading it back through ResourceId's own
    // serialize, the way such an id would come out of stored data.
    webtest::readKeyedBinary(webtest::keyedBinary([](ISerializer* s) {
                                 onRetainedPtr<NSString> text("comments/latest.xml");
                                 s->io("id_url", text);
                             }),
                             [&](ISerializer* s) { url.serialize(s); });
    repository->requestResource(url, recorder->success(), recorder->failure());
    EXPECT_EQ(onlyRequest().path, "comments/latest.xml");
    ASSERT_TRUE(waitForDelegates(1));
    TestComment* comment = deliveredComment();
    ASSERT_NE(comment, nullptr);
    // The reply names the object 31, but it is kept under the id that was asked for, so a later
    // lookup by the same URL id finds it in the cache.
    EXPECT_EQ(comment->getId(), url);
    EXPECT_TRUE(cache->isResourceInDiskCache(url));
}

TEST_F(ResourceRepositoryTest, PagesInBothFormsAreReadInOrderAndCappedByWhatTheyHold)
{
    // Announces three elements but holds four, so the fourth must be left unread.
    std::string xmlPage = "<comments><num_elements>3</num_elements><page>1</page><total_pages>2</total_pages>" +
                          commentXml(1, "a") + commentXml(2, "b") + commentXml(3, "c") + commentXml(4, "d") +
                          "</comments>";
    // The opposite mismatch: four billion announced, two present. Reading has to stop where the
    // elements end, and the result must report two.
    std::string shortPage =
        "<comments><num_elements>4000000000</num_elements><page>2</page><total_pages>2</total_pages>" +
        commentXml(5, "e") + commentXml(6, "f") + "</comments>";
    // The scope encloses the page header and the elements, which follow one another with the same
    // three keys repeated. The order of the writes is the order in which they are read.
    std::string binaryPage = webtest::keyedBinary([](ISerializer* s) {
        ISerializer::Scope page(s, "comments");
        unsigned int count = 2, number = 1, total = 1;
        s->io("num_elements", count);
        s->io("page", number);
        s->io("total_pages", total);
        for (unsigned int id : {7u, 8u}) {
            onRetainedPtr<NSString> body("bin");
            int likes = static_cast<int>(id);
            s->io("id", id);
            s->io("body", body);
            s->io("likes", likes);
        }
    });
    // One route serves all three pages and chooses by the page parameter. Page 1 matches neither
    // test and falls through to the last return.
    service.route("GET", "comments.xml", [&](RecordedRequest const& request) {
        if (request.queryParameter("page") == std::string("2"))
            return Reply::xml(shortPage).paginated();
        if (request.queryParameter("page") == std::string("3"))
            return Reply::binary(binaryPage).paginated();
        return Reply::xml(xmlPage).paginated();
    });
    std::vector<std::vector<unsigned int>> expectedIds{{1, 2, 3}, {5, 6}, {7, 8}};
    for (int page = 1; page <= 3; ++page) {
        repository->requestResources(&TestComment::s_RTTI, page, 10, recorder->success(), recorder->failure(), {}, {});
        ASSERT_TRUE(waitForDelegates(static_cast<size_t>(page)));
        auto* result = dynamic_cast<PaginatedResourceResponse*>(recorder->lastSuccess().get());
        ASSERT_NE(result, nullptr) << page;
        std::vector<onResourcePtr<TestComment>> comments;
        createTypedSeriesFromPaginatedResponse<TestComment>(result, comments);
        std::vector<unsigned int> ids;
        for (auto& comment : comments)
            ids.push_back(comment.getOrLoadFromInMemoryCache()->getId().getRemoteId());
        EXPECT_EQ(ids, expectedIds[page - 1]) << page;
        // The page reports the number of elements read, not the number announced: 2 for the second
        // page, not 4000000000.
        EXPECT_EQ(result->numElements(), ids.size());
    }
    EXPECT_FALSE(cache->unsafeGetFromMemory(&TestComment::s_RTTI, remoteComment(4))); // beyond the count: not read
    // Three, two and two elements from the three pages; the skipped comment 4 would make it eight.
    EXPECT_EQ(cache->getMemoryCount(&TestComment::s_RTTI), 7u);
}

// Lookup order -------------------------------------------------------------------------------------

TEST_F(ResourceRepositoryTest, LookupGoesMemoryThenDiskThenServer)
{
    service.route("GET", "comments/3.xml", Reply::xml(commentXml(3, "from%20server")));
    // This reference keeps comment 1 alive when the cache is replaced, so the same object can be
    // cached again. Comment 2 gets no such reference in the test.
    onPointer<TestComment> inMemory(new TestComment(remoteComment(1), "memory"));
    cache->unsafeCacheNakedPointer(onPointer<IResource>(inMemory.get()));
    cache->unsafeCacheNakedPointer(onPointer<IResource>(new TestComment(remoteComment(2), "disk")));
    ResourceCache::Initialize(); // 2 lives on disk only now; 1 is cached again below
    cache = ResourceCache::Instance();
    cache->unsafeCacheNakedPointer(onPointer<IResource>(inMemory.get()));

    onResourcePtr<TestComment> first(remoteComment(1));
    repository->getResourceFromAnywhere(first, recorder->success(), recorder->failure());
    EXPECT_EQ(recorder->successCount(), 1u); // delivered before the call returned
    EXPECT_EQ(deliveredComment(), inMemory.get());

    onResourcePtr<TestComment> second(remoteComment(2));
    repository->getResourceFromAnywhere(second, recorder->success(), recorder->failure());
    EXPECT_EQ(recorder->successCount(), 2u);
    // The caller's own pointer is filled in from disk, in addition to the delegate being called.
    ASSERT_NE(second.getHeldObject(), nullptr);
    EXPECT_EQ(second.getHeldObject()->mBody.str(), "disk");
    // Checked before the third lookup, so it proves that memory and disk answered the first two
    // without the server.
    EXPECT_EQ(service.requestCount(), 0u);

    onResourcePtr<TestComment> third(remoteComment(3));
    repository->getResourceFromAnywhere(third, recorder->success(), recorder->failure());
    // Still two straight after the call: unlike the local lookups, the server's answer arrives
    // only once the loop has run.
    EXPECT_EQ(recorder->successCount(), 2u);
    ASSERT_TRUE(waitForDelegates(3));
    EXPECT_EQ(service.requestCount(), 1u);
    ASSERT_NE(deliveredComment(), nullptr);
    EXPECT_EQ(deliveredComment()->mBody.str(), "from server");
}

// Threads ---------------------------------------------------------------------------------------------

TEST_F(ResourceRepositoryTest, DelegatesArriveOnTheThreadThatMadeThem)
{
    service.route("GET", "comments/4.xml", Reply::xml(commentXml(4, "x")));
    auto mainThread = std::this_thread::get_id();
    std::thread::id workerId;
    // Atomic because the main thread polls it while the worker is running. workerId needs no such
    // care, since it is read only after join().
    std::atomic<bool> workerDone{false};
    auto workerRecorder = ns::make<DelegateRecorder>();
    ns::Ref<ns::Thread> worker = ns::Thread::create("requests", [&](ns::Thread& self) {
        workerId = std::this_thread::get_id();
        // Lives on the worker's stack, so the loop below must keep running until the delegate has
        // arrived; leaving earlier would destroy the repository with its request still open.
        CommentRepository threadRepository;
        // Made on the worker: the reply and its delegate run there.
        threadRepository.requestResource(remoteComment(4), workerRecorder->success(), workerRecorder->failure());
        // Runs the worker's own loop in short slices, since its delegates can only be called from
        // there. The cancel check lets the thread end even if no reply comes.
        while (workerRecorder->total() < 1 && !self.isCancelled())
            ns::RunLoop::current().runFor(0.005);
        workerDone = true;
    });
    // The main-thread delegate, handed to a request the worker starts.
    onOCDelegate mainSuccess = recorder->success();
    // Both delegates are made here, before the second thread starts, because the thread that makes
    // a delegate is the one it is later called on.
    onOCDelegate mainFailure = recorder->failure();
    std::atomic<bool> secondDone{false};
    ns::Ref<ns::Thread> second = ns::Thread::create("requests-2", [&](ns::Thread& self) {
        CommentRepository threadRepository;
        threadRepository.requestResource(remoteComment(4), mainSuccess, mainFailure);
        // Waits for the request to finish and not for the delegate, which runs on the main thread
        // and may come later.
        webtest::runUntil([&] { return threadRepository.getHttpService().getPendingCount() == 0; });
        secondDone = true;
    });
    worker->start();
    second->start();
    // Also runs the main thread's loop, without which the delegate meant for it could not be
    // called. Joining first would block that loop, so the joins come after.
    ASSERT_TRUE(webtest::runUntil([&] { return workerDone.load() && secondDone.load() && recorder->total() >= 1; }));
    worker->join();
    second->join();
    ASSERT_EQ(workerRecorder->successCount(), 1u);
    EXPECT_EQ(workerRecorder->threads().at(0), workerId);
    ASSERT_EQ(recorder->successCount(), 1u);
    EXPECT_EQ(recorder->threads().at(0), mainThread);
}

TEST_F(ResourceRepositoryTest, TargetsThatCannotReceiveCallbacksAreSkipped)
{
    service.route("GET", "comments/4.xml", Reply::xml(commentXml(4, "x")));
    recorder->accepting = false;
    repository->requestResource(remoteComment(4), recorder->success(), recorder->failure());
    // First the request has to finish, then the loop is run until idle, so that a delegate still
    // queued would have been called before the count is compared with zero.
    ASSERT_TRUE(webtest::runUntil([&] { return repository->getHttpService().getPendingCount() == 0; }));
    webtest::runUntilIdle();
    EXPECT_EQ(recorder->total(), 0u);
    EXPECT_TRUE(cache->unsafeGetFromMemory(&TestComment::s_RTTI, remoteComment(4))); // the reply itself was used
}

// Faults ----------------------------------------------------------------------------------------------

TEST_F(ResourceRepositoryTest, EveryUnusableReplyEndsInTheFailureDelegateWithNothingCached)
{
    // Needed only for the challenge at the end, where the service asks for exactly this pair.
    ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString>("ann@example.org"), onRetainedPtr<NSString>("pw"));
    Reply truncated = Reply::xml(commentXml(1, "cut"));
    // Announces more bytes than the body has, so the reply ends before it is complete. The XML
    // itself is well formed: only the length can give the fault away.
    truncated.announcedLength = 500;
    Reply noType;
    noType.body = commentXml(1, "x");
    struct Case
    {
        // Added to each check's message, since all cases run through the same lines and the line
        // number alone would not tell them apart.
        char const* name;
        Reply reply;
    } cases[] = {
        {"no content type", noType},
        {"other content type",
         [] {
             Reply r = Reply::xml(commentXml(1, "x"));
             r.contentType = "text/html";
             return r;
         }()},
        {"content type in other case",
         [] {
             // The body is a usable comment, so only the spelling of the type can cause the
             // failure: content types are matched by exact case.
             Reply r = Reply::xml(commentXml(1, "x"));
             r.contentType = "Application/XML";
             return r;
         }()},
        {"empty xml body", Reply::xml("")},
        {"unparsable xml", Reply::xml("<comment><id>1</id><body>")},
        {"xml without id keys", Reply::xml("<comment><body>x</body></comment>")},
        {"xml with another top element", Reply::xml("<wall>" + commentXml(1, "x") + "</wall>")},
        {"empty binary body", Reply::binary("")},
        {"binary without id keys", Reply::binary(webtest::keyedBinary([](ISerializer* s) {
             int likes = 3;
             s->io("likes", likes);
         }))},
        {"page without header", Reply::xml("<comments>" + commentXml(1, "x") + "</comments>").paginated()},
        {"page element without id", Reply::xml("<comments><num_elements>2</num_elements>" + commentXml(1, "x") +
                                               "<comment><body>y</body></comment></comments>")
                                        .paginated()},
        {"binary page without its scope", Reply::binary(commentBinary(1, "x", 1)).paginated()},
        {"server error", Reply::withStatus(500, commentXml(1, "x"))},
        {"redirect", Reply::redirect(service.url("comments/2.xml"))},
        {"truncated body", truncated},
        {"endless body",
         [] {
             // The element is never closed and the reply never completes, so the request can only
             // end by the client giving up on it.
             Reply r = Reply::xml("<comment><id>1</id><body>" + std::string(60000, 'x'));
             r.endless = true;
             return r;
         }()},
        {"body announced larger than the cap",
         [] {
             Reply r = Reply::xml(commentXml(1, "x"));
             // 500 MiB, or 524288000 bytes, announced for a body of well under a hundred.
             r.announcedLength = size_t(500) * 1024 * 1024;
             return r;
         }()},
    };
    size_t expected = 0;
    // Each case replaces the route and asks for the same comment 1. Anything one case left in the
    // cache would therefore show in the memory or disk count right after it.
    for (auto& c : cases) {
        service.route("GET", "comments/1.xml", c.reply);
        repository->requestResource(remoteComment(1), recorder->success(), recorder->failure());
        ++expected;
        // An assert, because the later cases count on from this one: after one missing delegate
        // each following count would be off as well.
        ASSERT_TRUE(waitForDelegates(expected)) << c.name;
        EXPECT_EQ(recorder->failureCount(), expected) << c.name;
        EXPECT_EQ(recorder->lastFailure().get(), nullptr) << c.name;
        EXPECT_EQ(cache->getMemoryCount(&TestComment::s_RTTI), 0u) << c.name;
        EXPECT_EQ(diskRows(), 0) << c.name;
    }
    // A second challenge.
    service.route("GET", "comments/1.xml", Reply::xml(commentXml(1, "x")));
    // The user and password match those set at the top, so the failure comes from being challenged
    // again and not from a wrong password.
    service.requireBasicAuth("GET", "comments/1.xml", "ann@example.org", "pw", true);
    repository->requestResource(remoteComment(1), recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates(expected + 1));
    EXPECT_EQ(recorder->failureCount(), expected + 1);
    EXPECT_EQ(recorder->successCount(), 0u);
    // Seventeen replies from the table and one repeated challenge make eighteen, with the hook run
    // once for each.
    EXPECT_EQ(repository->failedHooks, static_cast<int>(expected + 1));
    EXPECT_EQ(diskRows(), 0);
}

TEST_F(ResourceRepositoryTest, RequestsThatWouldAddressAnotherObjectFailAtOnce)
{
    // Comment 1 is served on purpose: had the local id 1 been sent as a plain number, the reply
    // would be a different object that happens to share it.
    service.route("GET", "comments/1.xml", Reply::xml(commentXml(1, "stranger")));
    ResourceId<TestComment> local(1, IResourceId::kLocal);
    ResourceId<TestComment> invalid;
    ResourceId<TestComment> badUrl;
    webtest::readKeyedBinary(webtest::keyedBinary([](ISerializer* s) {
                                 // The extra path steps lead outside the service's base path, so
                                 // this id must be refused before a URL is built from it.
                                 onRetainedPtr<NSString> text("../comments/1.xml");
                                 s->io("id_url", text);
                             }),
                             [&](ISerializer* s) { badUrl.serialize(s); });

    repository->requestResource(local, recorder->success(), recorder->failure());
    repository->requestResource(invalid, recorder->success(), recorder->failure());
    repository->requestResource(badUrl, recorder->success(), recorder->failure());
    repository->request(&TestComment::s_RTTI, UpdateResourceAction, recorder->success(), recorder->failure(), {},
                        &local, {}, {}, std::nullopt);
    // Destroying without an id would leave only the collection to address, so it is refused too.
    repository->request(nullptr, DestroyResourceAction, recorder->success(), recorder->failure(), {}, nullptr, {}, {},
                        std::nullopt);
    repository->requestResource("../../admin", nullptr, recorder->success(), recorder->failure(), {}, nullptr, {},
                                std::nullopt);
    // The id is in neither memory nor on disk, and a local id means nothing to the server, so the
    // lookup has nowhere left to go and fails.
    onResourcePtr<TestComment> onlyLocal(local);
    repository->getResourceFromAnywhere(onlyLocal, recorder->success(), recorder->failure());
    // One failure for each of the seven calls above, counted before the loop has run.
    EXPECT_EQ(recorder->failureCount(), 7u); // all before returning
    EXPECT_EQ(recorder->successCount(), 0u);
    // Nothing in flight, so nothing can reach the service later.
    EXPECT_EQ(repository->getHttpService().getPendingCount(), 0u);
    webtest::runUntilIdle();
    // Still seven after the loop has run, so no call reported its failure a second time.
    EXPECT_EQ(recorder->total(), 7u);
    EXPECT_EQ(service.requestCount(), 0u);
    EXPECT_EQ(cache->getMemoryCount(&TestComment::s_RTTI), 0u);
}

TEST_F(ResourceRepositoryTest, CreateAnsweredWithoutAnIdLeavesTheObjectAlone)
{
    service.route("POST", "comments.xml", Reply::xml("<comment><body>changed</body></comment>"));
    // The local id is chosen by hand, so this test does not need the id repository that the other
    // create test starts.
    onPointer<TestComment> comment(new TestComment(ResourceId<TestComment>(4, IResourceId::kLocal), "mine"));
    cache->unsafeCacheNakedPointer(onPointer<IResource>(comment.get()));
    repository->createResource(onPointer<IResource>(comment.get()), recorder->success(), recorder->failure(), {});
    ASSERT_TRUE(waitForDelegates(1));
    EXPECT_EQ(recorder->failureCount(), 1u);
    // A reply without an id fails as a whole: its "changed" body is not copied into the object,
    // which keeps its local id and can be sent again.
    EXPECT_EQ(comment->getId(), ResourceId<TestComment>(4, IResourceId::kLocal));
    EXPECT_EQ(comment->mBody.str(), "mine");
    // The row written when the object was cached before the request is still there, and the reply
    // has added none.
    EXPECT_EQ(diskRows(), 1);
}

TEST_F(ResourceRepositoryTest, EachRequestAnswersWithTheCredentialsOfItsStart)
{
    Reply slow = Reply::xml(commentXml(2, "x"));
    service.route("GET", "comments/2.xml", slow);
    // Accepts only the second pair of credentials, so the outcome shows which pair each request
    // answered with.
    service.requireBasicAuth("GET", "comments/2.xml", "bob@example.org", "new");
    ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString>("ann@example.org"),
                                             onRetainedPtr<NSString>("old"));
    // Separate recorders, because the two requests may finish in either order and a shared one
    // could not tell whose failure it was.
    auto first = ns::make<DelegateRecorder>();
    repository->requestResource(remoteComment(2), first->success(), first->failure());
    // Changed before this thread has run its loop, so the first request has not been answered yet.
    // It must still use the old pair it started with; reading the credentials only at the
    // challenge would make both requests succeed.
    ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString>("bob@example.org"),
                                             onRetainedPtr<NSString>("new"));
    auto second = ns::make<DelegateRecorder>();
    repository->requestResource(remoteComment(2), second->success(), second->failure());
    ASSERT_TRUE(webtest::runUntil([&] { return first->total() + second->total() >= 2; }));
    EXPECT_EQ(first->failureCount(), 1u);
    EXPECT_EQ(second->successCount(), 1u);
}

} // namespace
