// Pieces of the repository and its neighbours that need no network: plurals, path checks,
// pages and the reachability states.

#include "Kernel/Resource/IResourceRepository.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"
#include "Network/HTTP/HttpRequest.h"
#include "Network/Reachability/Reachability.h"
#include "unit/Web/WebTestSupport.h"

#include <gtest/gtest.h>

namespace {

using webtest::TestComment;

TEST(ResourceScanner, PluralizeLooksAtTheLastCharacterOnly)
{
    // A final "y" becomes "ies", a final "s" gets "es" and anything else gets "s". The letter
    // before is not looked at, hence "keies", and a word that is already plural is extended again.
    // The test is case-sensitive, so "BOS" and "TOY" take the plain "s".
    struct Case
    {
        char const* in;
        char const* out;
    } const cases[] = {{"comment", "comments"},
                       {"duel_result", "duel_results"},
                       {"tracked_activity", "tracked_activities"},
                       {"ghost", "ghosts"},
                       {"game_parameters", "game_parameterses"},
                       {"glass", "glasses"},
                       {"key", "keies"},
                       {"BOS", "BOSs"},
                       {"TOY", "TOYs"}};
    for (auto const& c : cases)
        EXPECT_EQ(ResourceScanner::pluralize(c.in), c.out) << c.in;
}

TEST(ResourceRepositoryPaths, ActionTextsAndUrlIdsMustStayRelativePaths)
{
    for (std::string good : {"add_friend", "0A1B-c2/forgot", "show_via_device_identifier"})
        EXPECT_TRUE(IResourceRepository::isSafeActionText(good)) << good;
    // An action text may not be empty, start with a slash, or contain empty or parent segments.
    // Query, fragment and percent characters are refused outright, even in a well-formed escape
    // such as "a%2F".
    for (std::string bad : {"", "../x", "a/../b", "/abs", "a//b", "a b", "a?b", "x#y", "a%2F"})
        EXPECT_FALSE(IResourceRepository::isSafeActionText(bad)) << bad;
    // Url ids are allowed more than action texts: dots, a query and percent escapes.
    for (std::string good : {"comments/1.xml", "ghosts/active.xml?character_id=3&x=a%20b"})
        EXPECT_TRUE(IResourceRepository::isSafeUrlIdText(good)) << good;
    // They must still be relative, without a scheme, a host or parent segments. The escape check
    // covers the query as well, so "%zz" fails there, as do a line break and a fragment.
    for (std::string bad : {"http://evil.example/x", "../../etc", "a/b?c=%zz", "a\nb", "x?y#z", "//host/x"})
        EXPECT_FALSE(IResourceRepository::isSafeUrlIdText(bad)) << bad;
}

TEST(PaginatedResourceResponse, LastPageComparesForEquality)
{
    // Only page == total_pages counts as last. A response with 0 of 0 is therefore last, while
    // page 1 of 0 is not, although it lies beyond the total.
    struct Case
    {
        unsigned page, pages;
        bool last;
    } const cases[] = {{0, 0, true}, {2, 3, false}, {1, 0, false}, {3, 3, true}};
    for (auto const& c : cases) {
        auto page = PaginatedResourceResponse::paginatedResponse();
        // Writes a header with the two keys and reads it back through serializeHeader(), so the
        // key names are checked along with the comparison. No elements are read, which is why the
        // count stays 0.
        webtest::readKeyedBinary(webtest::keyedBinary([&](ISerializer* s) {
                                     unsigned int p = c.page, n = c.pages;
                                     s->io("page", p);
                                     s->io("total_pages", n);
                                 }),
                                 [&](ISerializer* s) { page->serializeHeader(s); });
        EXPECT_EQ(page->isLastPage(), c.last) << c.page << "/" << c.pages;
        EXPECT_EQ(page->numElements(), 0u);
    }
}

TEST(PaginatedResourceResponse, TypedSeriesAppendsAfterWhatIsThere)
{
    auto page = PaginatedResourceResponse::paginatedResponse();
    onPointer<TestComment> held(new TestComment(ResourceId<TestComment>(8, IResourceId::kRemote)));
    page->addResource(onResourcePtr<IResource>(held.get()));
    // This entry carries only an id, with no object behind it, next to one that holds its object.
    page->addResource(onResourcePtr<IResource>(ResourceId<IResource>(9, IResourceId::kRemote)));
    // Starts with three empty handles, so the two new ones must land at indexes 3 and 4 and the
    // old ones must stay.
    std::vector<onResourcePtr<TestComment>> out(3);
    createTypedSeriesFromPaginatedResponse<TestComment>(page.get(), out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[3].getHeldObject(), held.get());
    EXPECT_EQ(out[4].getHeldObject(), nullptr);
    // The id is retyped from IResource to TestComment while its number and its remote kind are
    // kept. No object is loaded on the way.
    EXPECT_EQ(out[4].getCurrentId(), ResourceId<TestComment>(9, IResourceId::kRemote));
}

TEST(Reachability, FlagsMapToStates)
{
    using sc::kReachabilityFlagsConnectionRequired;
    using sc::kReachabilityFlagsIsWWAN;
    using sc::kReachabilityFlagsReachable;
    // Without the reachable flag the others do not matter. With it, the cell flag wins even when a
    // connection is still required; a required connection without the cell flag means not
    // reachable, and the reachable flag alone means WiFi.
    struct Case
    {
        uint32_t flags;
        NetworkReachability state;
    } const cases[] = {
        {kReachabilityFlagsReachable, kNetworkReachableViaWiFi},
        {kReachabilityFlagsReachable | kReachabilityFlagsIsWWAN, kNetworkReachableViaCell},
        {kReachabilityFlagsReachable | kReachabilityFlagsConnectionRequired, kNetworkNotReachable},
        {kReachabilityFlagsReachable | kReachabilityFlagsConnectionRequired | kReachabilityFlagsIsWWAN,
         kNetworkReachableViaCell},
        {kReachabilityFlagsIsWWAN | kReachabilityFlagsConnectionRequired, kNetworkNotReachable},
        {0, kNetworkNotReachable},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Reachability::stateFromFlags(c.flags), c.state) << c.flags;
}

// Each markup character becomes one space and runs are not merged, so the length stays the same:
// "<a>[b]&c" has eight characters before and after.
TEST(HttpRequest, SanitizeReplacesMarkupCharacters) { EXPECT_EQ(HttpRequest::sanitizeString("<a>[b]&c"), " a  b  c"); }

// Records what the base class passes to its failure hook. The pointers are stored as they come,
// may be null, and are not owned.
class HookedRepository final : public IResourceRepository
{
public:
    HookedRepository()
        : IResourceRepository(onRetainedPtr<NSString>(), onRetainedPtr<NSString>(),
                              onRetainedPtr<NSString>("authenticate"))
    {}
    std::vector<ResourceHttpRequestData*> failed;

protected:
    void onFailed(ResourceHttpRequestData* data, std::vector<uint8_t> const*) override { failed.push_back(data); }
};

TEST(ResourceRepositoryReplies, ForeignCallerDataRunsTheHookButNoDelegate)
{
    HookedRepository repository;
    EXPECT_EQ(repository.getResourcePath(), "authenticate");
    // User data of another type than the repository's own. The base class cannot treat it as its
    // request data, so the hook is called with null, and overrides have to expect that.
    struct OtherData final : IHttpRequestUserData
    {
    };
    HttpServiceRequestContainer container{HttpRequest::httpRequestWithBase("https://service.quelm.invalid/", nullptr),
                                          onPointer<IHttpRequestUserData>(new OtherData())};
    repository.onFailedDownloading(&container);
    // A finished reply with such data must not reach the failure hook, so the count below stays at
    // the one entry from the failed download.
    repository.onFinishedDownloading(&container); // dropped without a word
    ASSERT_EQ(repository.failed.size(), 1u);
    EXPECT_EQ(repository.failed[0], nullptr);
}

TEST(ResourceRepositoryReplies, ReaderIsChosenByACaseSensitiveSubstring)
{
    // The content type alone decides whether a reader is made, so the same bytes serve for each
    // case. Parameters after the type do not hinder the match; other letter case, a nil type or an
    // unknown type gives null, which the caller has to check.
    std::vector<uint8_t> body{'<', 'a', '/', '>'};
    EXPECT_TRUE(IResourceRepository::createReaderFromContentType(
        onRetainedPtr<NSString>("application/xml; charset=utf-8"), body));
    EXPECT_TRUE(IResourceRepository::createReaderFromContentType(
        onRetainedPtr<NSString>("application/BinarySdbmKeyedWriter"), body));
    EXPECT_FALSE(IResourceRepository::createReaderFromContentType(onRetainedPtr<NSString>("Application/XML"), body));
    EXPECT_FALSE(IResourceRepository::createReaderFromContentType(onRetainedPtr<NSString>(), body));
    EXPECT_FALSE(IResourceRepository::createReaderFromContentType(onRetainedPtr<NSString>("text/html"), body));
}

TEST(ResourceRepositoryReplies, UntypedRequestsSucceedWithNothingWhateverTheReply)
{
    HookedRepository repository;
    ResourceHttpRequestData data(onOCDelegate(), onOCDelegate(), "x.xml", "GET", "show", {}, nullptr, {}, nullptr);
    ns::Ref<ns::Object> result;
    std::vector<uint8_t> garbage{1, 2, 3};
    // With a nil content type no reader could be made for these bytes, yet the call succeeds,
    // because a request without an expected type has nothing to unpack. Success therefore does not
    // promise an object in result.
    EXPECT_TRUE(repository.unpackAndResolveResponse(onRetainedPtr<NSString>(), onRetainedPtr<NSString>(), garbage,
                                                    &data, result));
    EXPECT_EQ(result.get(), nullptr);
}

} // namespace
