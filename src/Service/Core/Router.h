#pragma once
// Routes by method and path segments: a pattern segment "*" matches any one segment, "*.xml"
// any one segment ending in ".xml"; the first route that matches answers.

#include "Service/Core/RouteContext.h"

#include <functional>
#include <string>
#include <vector>

namespace quelm::service {

using Segments = std::vector<std::string>;
using RouteHandler = std::function<ServiceReply(RouteContext&, Segments const&)>;

class Router
{
public:
    void add(std::string method, std::string pattern, RouteHandler handler);
    // Null when no route matches; `methodKnown` tells a wrong method (405) from no path (404).
    RouteHandler const* find(std::string const& method, Segments const& segments, bool& pathKnown) const;

    static Segments split(std::string const& path);

private:
    struct Route
    {
        std::string method;
        Segments pattern;
        RouteHandler handler;
    };
    std::vector<Route> mRoutes;
};

// "5.xml" -> "5"; the segment unchanged when it has no ".xml".
std::string withoutXml(std::string const& segment);

void addAccountRoutes(Router& router);
void addCharacterRoutes(Router& router);
void addArenaRoutes(Router& router);
void addNewsRoutes(Router& router);
void addCommentRoutes(Router& router);
// The static pages the game links to (academy.html, buy_arena.html, buy_tower.html).
void addPagesRoutes(Router& router);

} // namespace quelm::service
