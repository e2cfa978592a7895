// The few web pages the game sends players to in their browser: the Academy's help (named by the
// help root), the arena's page and the Tower's page (opened by their advertisements). Small
// static pages, the same for everyone: no database, no credentials.

#include "Service/Core/Router.h"

namespace quelm::service {

namespace {

// Serves fixed HTML pages put together from shared and separate pieces. Each page is kHead, its
// title, kStyle, its own body and the closing tags, in that order. staticPage joins them once,
// while addPagesRoutes registers the routes, and returns a handler that owns the finished text. A
// request then just copies that text into a reply, whatever its parameters.
constexpr char const* kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";

// Starts by closing the title element that kHead leaves open and ends by opening the body, so the
// title goes directly before this piece and the page's content directly after it. The pieces are
// not valid HTML on their own.
constexpr char const* kStyle = R"(</title>
<style>
body { font-family: sans-serif; max-width: 40em; margin: 2em auto; padding: 0 1em; line-height: 1.5;
       background: #1d2a1f; color: #f2ead3; }
h1, h2 { color: #f5c46b; }
code, pre { background: #2c3b2e; padding: 0.1em 0.3em; }
pre { padding: 0.6em; overflow-x: auto; }
</style>
</head>
<body>
)";

// A body fragment without html, head or body tags, which staticPage supplies. As a raw string it
// is sent just as written, line breaks and quotation marks included, so characters special to HTML
// have to be written as entities.
constexpr char const* kAcademy = R"(<h1>The Academy</h1>
<p>More help for Quelm players, beside the Academy pages in the game (the arena's training ground,
or "Help" in the main menu).</p>
<h2>Playing with a mouse</h2>
<ul>
<li>A click is a tap; a drag moves a finger. Quick clicks in the same place count as double taps.</li>
<li>Drag a block sideways onto its neighbour to swap them. Three or more of a colour in a row pop.</li>
<li>Drag upwards with the right mouse button to pull new blocks up from the bottom (in the Mine,
the Smith and the Tower): the two fingers of a phone, side by side.</li>
<li>The mouse wheel scrolls the page or list under the pointer; over a game board it tilts the
device 5 degrees a notch.</li>
<li>The arrow keys turn the device; A and D (held) tilt it, and the blocks fall towards the side
that points down.</li>
<li>In the Smith, double-click a resting block to put one of your weapons in its place.</li>
</ul>
<h2>Places and modes</h2>
<ul>
<li><b>The Mine</b>: endless mining at a chosen speed. Chain pops to earn more and level up.</li>
<li><b>The Smith</b>: forge a blueprint's weapon with up to three weapons of your own.</li>
<li><b>The Tower</b>: solve a magicbook in a limited number of moves.</li>
<li><b>The store</b>: blueprints and magicbooks, bought with crystals.</li>
<li><b>The Tavern</b>: the latest news, and a field to write to everyone.</li>
</ul>
<h2>Tips</h2>
<ul>
<li>Places that want your attention pulse with a warm glow on the map.</li>
<li>Each class block has its power: read its pop-up tutorial the first time it shows.</li>
<li>The pause button (top left) of a game leads to the main menu; "Game" resumes.</li>
</ul>
)";

// In a raw string the backslash at the end of the command's first line is plain text, not an
// escape. It reaches the reader as the shell's line continuation, and the pre element keeps the
// line break after it, so the command can be copied as shown.
constexpr char const* kArena = R"(<h1>The Arena</h1>
<p>The arena is where characters' ghosts meet in duels. This edition of Quelm shows the arena's
records hall (the world and friends leaderboards, ghost profiles, duel histories and results) and
its training ground, the Academy. Creating ghosts and fighting duels belong to another edition:
in this one the ghost and duel places only tell of them, and the records hall's lists stay empty.</p>
<h2>Running a service for your group</h2>
<p>Accounts, friends, walls, news, the ticker and the arena's lists come from this web service,
<code>quelm-service</code>, built with the game. For a group of players, give it a certificate and
key (PEM) and a database:</p>
<pre>quelm-service --listen 0.0.0.0:8443 --database sqlite:/srv/quelm/service.sqlite \
    --tls-cert /srv/quelm/cert.pem --tls-key /srv/quelm/key.pem</pre>
<p>and start each player's game with the service's address:</p>
<pre>QUELM_SERVICE_URL=https://your.host:8443/ quelm</pre>
<p>With a certificate of your own authority, give players its certificate too
(<code>QUELM_SERVICE_CA=/path/to/ca.pem</code>). For more players than one machine serves, use
PostgreSQL (<code>--database postgresql://user@host/dbname</code>) and run several instances behind
a load balancer: the service keeps everything in its database.</p>
)";

// Same form as the other bodies: a heading and paragraphs, with no closing tags for the page.
constexpr char const* kTower = R"(<h1>The Tower</h1>
<p>The Tower sets magicbooks: boards to clear in a limited number of moves. Magicbooks are bought
with crystals in the town's store; this edition has no others to get elsewhere.</p>
<p>Stuck on a book? The Academy's pages in the game explain chains and the class blocks' powers.</p>
)";

// Returns a handler that gives the same page for each request. The body pointer is read during
// this call alone and is not kept by the handler.
RouteHandler staticPage(std::string title, char const* body)
{
    // Nothing is escaped on the way: the title is inserted as HTML, so one containing an ampersand
    // or an angle bracket would have to be passed already escaped.
    std::string const text = std::string(kHead) + title + kStyle + body + "</body>\n</html>\n";
    // Captured by copy because text is a local that is gone by the time the handler runs; a
    // reference would dangle. Both parameters are unnamed, as the page depends on neither.
    return [text](RouteContext&, Segments const&) {
        ServiceReply reply;
        reply.body = text;
        // Sets the type explicitly, since a browser has to show this as a web page. The charset
        // agrees with the meta element in kHead, and the two should change together.
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    };
}

} // namespace

void addPagesRoutes(Router& router)
{
    // The argument is evaluated here, so the pages are built at registration and a changed text
    // needs a new build of the service.
    router.add("GET", "academy.html", staticPage("Quelm: the Academy", kAcademy));
    router.add("GET", "buy_arena.html", staticPage("Quelm: the Arena", kArena));
    router.add("GET", "buy_tower.html", staticPage("Quelm: the Tower", kTower));
}

} // namespace quelm::service
