/*
 * Splits request paths into segments and finds the handler whose stored pattern and method fit.
 * Patterns go through the same split() when added, so both sides compare segment by segment.
 * Routes are tried in the order they were added, which decides between overlapping patterns.
 */
#include "Service/Core/Router.h"

namespace quelm::service {

namespace {

bool endsWith(std::string const& text, std::string const& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool matches(Segments const& pattern, Segments const& segments)
{
    if (pattern.size() != segments.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == "*")
            continue;
        if (pattern[i] == "*.xml") {
            // At least one character must precede the ending: "5.xml" fits, a bare ".xml" of size
            // 4 does not.
            if (!endsWith(segments[i], ".xml") || segments[i].size() == 4)
                return false;
            continue;
        }
        if (pattern[i] != segments[i])
            return false;
    }
    return true;
}

} // namespace

std::string withoutXml(std::string const& segment)
{
    return endsWith(segment, ".xml") ? segment.substr(0, segment.size() - 4) : segment;
}

Segments Router::split(std::string const& path)
{
    Segments segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t const end = path.find('/', start);
        std::string segment = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Empty pieces are dropped, so "/a//b/" and "a/b" both give {"a", "b"}.
        if (!segment.empty())
            segments.push_back(std::move(segment));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return segments;
}

void Router::add(std::string method, std::string pattern, RouteHandler handler)
{
    mRoutes.push_back(Route{std::move(method), split(pattern), std::move(handler)});
}

RouteHandler const* Router::find(std::string const& method, Segments const& segments, bool& pathKnown) const
{
    pathKnown = false;
    for (auto const& route : mRoutes) {
        if (!matches(route.pattern, segments))
            continue;
        // A fitting path with another method is noted, but the search goes on, since a later route
        // may have the same path with this method.
        pathKnown = true;
        if (route.method == method)
            return &route.handler;
    }
    return nullptr;
}

} // namespace quelm::service
