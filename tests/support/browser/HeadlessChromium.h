#pragma once
// A real Chromium (Debian's package) without a window, driven over its DevTools protocol on a
// pipe (--remote-debugging-pipe: one JSON message per NUL-ended record on descriptors 3 and 4),
// so tests can open a page, type into its fields, click its buttons as a person would, and read
// or photograph the result. Only loopback pages are opened; Chromium's own network chatter is
// switched off.

#include <filesystem>
#include <string>

namespace quelm::test {

class HeadlessChromium
{
public:
    // The browser's program ("" when not installed).
    static std::string executable();

    // Starts the browser with one blank page; throws when it cannot.
    HeadlessChromium();
    ~HeadlessChromium();
    HeadlessChromium(HeadlessChromium const&) = delete;
    HeadlessChromium& operator=(HeadlessChromium const&) = delete;

    // Opens the address and waits until the page has loaded; false when it did not.
    bool open(std::string const& url);
    // The value of a JavaScript expression as text ("" when it fails or is no string).
    std::string evaluate(std::string const& expression);
    // The text of the element with this id once the page shows it ("" when it never does).
    std::string waitForText(std::string const& elementId);
    // Clicks into the element (by id) and types the text with the keyboard's input path.
    bool typeInto(std::string const& elementId, std::string const& text);
    // A left click in the middle of the element with this id.
    bool click(std::string const& elementId);
    // A PNG of the page as shown.
    bool screenshot(std::filesystem::path const& file);

private:
    // Sends a command (to the page's session unless `browserLevel`) and returns its whole reply.
    std::string call(std::string const& method, std::string const& params, bool browserLevel = false);
    bool elementCentre(std::string const& elementId, double& x, double& y);

    int mPid = -1;
    int mToBrowser = -1;
    int mFromBrowser = -1;
    int mNextId = 1;
    std::string mSession;
    std::string mPending;
    std::filesystem::path mProfile;
};

// A text as a JSON string literal.
std::string jsonQuoted(std::string const& text);

} // namespace quelm::test
