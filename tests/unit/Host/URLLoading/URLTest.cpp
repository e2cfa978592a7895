/*
 * Checks how URL texts are split or refused, and how the request, response and connection types
 * treat header fields and unusable URLs. Everything runs in memory: the connection cases expect
 * create to return nothing, so no transfer begins.
 */
#include "Host/URLLoading/URL.h"
#include "Host/URLLoading/HTTPURLResponse.h"
#include "Host/URLLoading/URLConnection.h"
#include "Host/URLLoading/URLRequest.h"

#include <gtest/gtest.h>

namespace {

TEST(URL, ParsesTheParts)
{
    struct Case
    {
        const char* text;
        const char* scheme;
        const char* host;
        uint16_t port;
        const char* path;
        const char* query;
    };
    // The scheme comes back in lower case while the host keeps its spelling. A missing port
    // follows the scheme: 443 for https, 80 for http, 0 for one without a known default. An empty
    // path becomes "/", and an IPv6 host loses its brackets.
    const Case cases[] = {
        {"https://example.org/api/ghosts.xml?page=2&per_page=10", "https", "example.org", 443, "/api/ghosts.xml",
         "page=2&per_page=10"},
        {"http://127.0.0.1:8080/", "http", "127.0.0.1", 8080, "/", ""},
        {"http://example.org", "http", "example.org", 80, "/", ""},
        {"HTTPS://Example.org:9/a", "https", "Example.org", 9, "/a", ""},
        {"http://[::1]:81/x", "http", "::1", 81, "/x", ""},
        // User information is not the host; the fragment is dropped; an empty port is the default.
        {"https://service.example@evil.example/x#top", "https", "evil.example", 443, "/x", ""},
        {"http://example.org:/a?b=1#c", "http", "example.org", 80, "/a", "b=1"},
        {"quelm://share?code=7", "quelm", "share", 0, "/", "code=7"},
    };
    for (const auto& c : cases) {
        auto url = ns::URL::parse(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->port(), c.port) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
        EXPECT_EQ(url->query(), c.query) << c.text;
    }
}

TEST(URL, RefusesWhatIsNotAnAbsoluteURLWithAHost)
{
    // Among the refusals are a port above 65535, a letter inside the port, an unclosed bracket,
    // and a scheme that starts with a digit.
    for (const char* text :
         {"", "characters/12.xml", "example.org/x", "http://", "http://host:99999/", "http://ho st/", "http://host:8o/",
          "http://[::1/", "http://[zz]/", "http://a<b/", "://host/", "1http://h/"})
        EXPECT_FALSE(ns::URL::parse(text)) << text;
}

TEST(URL, LogFormKeepsNoQuery)
{
    auto url = ns::URL::parse("https://example.org/authenticate.xml?username=a&password=secret");
    ASSERT_TRUE(url);
    // The port is shown although the text has none: 443 is filled in from https. The query, with
    // the password in it, is left out.
    EXPECT_EQ(url->loggableDescription(), "example.org:443/authenticate.xml");
}

TEST(URLRequest, HeaderFieldsIgnoreCaseAndAddJoinsWithAComma)
{
    ns::URLRequest request("http://127.0.0.1/");
    EXPECT_EQ(request.httpMethod(), "GET");
    EXPECT_EQ(request.timeoutInterval(), 10.0);
    EXPECT_EQ(request.cachePolicy(), ns::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData);
    request.setValue("multipart/form-data", "Content-type");
    // The differing case still finds the field set above, so the value is appended to it. The
    // comma has no space after it, unlike the ", " a response uses for repeated fields.
    request.addValue("boundary=sadf8as9fha3fpaef8ah", "Content-Type");
    EXPECT_EQ(request.valueForHTTPHeaderField("content-type"), "multipart/form-data,boundary=sadf8as9fha3fpaef8ah");
    request.setValue("1.0", "GAME-VERSION");
    request.setValue("1.1", "game-version");
    // Four calls leave two fields, in the order they were first set. The second version replaces
    // the value but not the spelling of the name, which stays "GAME-VERSION".
    ASSERT_EQ(request.allHTTPHeaderFields().size(), 2u);
    EXPECT_EQ(request.allHTTPHeaderFields()[1].first, "GAME-VERSION");
    EXPECT_EQ(request.allHTTPHeaderFields()[1].second, "1.1");
    EXPECT_FALSE(request.valueForHTTPHeaderField("Cookie"));
}

TEST(HTTPURLResponse, JoinsRepeatedFieldsAndLooksUpWithoutCase)
{
    ns::HTTPURLResponse response(
        "http://h/", 200, {{"Content-Type", "application/xml"}, {"X-A", "1"}, {"x-a", "2"}, {"Content-Length", "12"}});
    EXPECT_EQ(response.valueForHTTPHeaderField("CONTENT-TYPE"), "application/xml");
    EXPECT_EQ(response.valueForHTTPHeaderField("X-A"), "1, 2");
    // Four fields went in; "X-A" and "x-a" count as one.
    EXPECT_EQ(response.allHeaderFields().size(), 3u);
    EXPECT_EQ(response.expectedContentLength(), 12);
    EXPECT_FALSE(response.valueForHTTPHeaderField("Content-Disposition"));
    ns::HTTPURLResponse bad("http://h/", 200, {{"Content-Length", "12x"}});
    // The whole value has to be a number: "12x" is not cut to 12 but gives -1, meaning no known
    // length.
    EXPECT_EQ(bad.expectedContentLength(), -1);
}

TEST(URLConnection, CannotBeMadeForOtherThanHttpURLs)
{
    ns::URLConnectionDelegate delegate;
    // The first two have no scheme; the others have one, but not http.
    for (const char* text : {"", "characters/1.xml", "ftp://127.0.0.1/x", "file:///etc/passwd"})
        EXPECT_FALSE(ns::URLConnection::create(ns::URLRequest(text), &delegate)) << text;
}

} // namespace
