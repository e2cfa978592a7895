/*
 * Starts a browser process, exchanges JSON records with it over two pipes, and builds page actions
 * on that exchange. Construction spawns the process, finds or creates a page target and attaches
 * to it; the session id it gets back goes into the later page commands. Page actions come down to
 * one blocking request routine that numbers its messages and keeps bytes read ahead in a buffer
 * shared between calls, so an object serves one caller at a time. Replies are searched as text
 * rather than parsed, with small helpers to unescape strings and decode base64.
 */
#include "support/browser/HeadlessChromium.h"

#include "support/WaitUntil.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace quelm::test {

namespace {

// Bounds one wait for more bytes in call(), so it starts afresh whenever data arrives.
constexpr int kReplyTimeoutMs = 30000;

// The JSON string that starts at `at` (its opening quote), unescaped; `at` moves past it.
std::string readJsonString(std::string const& json, size_t& at)
{
    std::string out;
    // Escapes are consumed inside the loop body, so an escaped quote does not end the string.
    for (++at; at < json.size() && json[at] != '"'; ++at) {
        char c = json[at];
        if (c != '\\') {
            out += c;
            continue;
        }
        c = json[++at];
        switch (c) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'u': {
            unsigned code = static_cast<unsigned>(std::stoul(json.substr(at + 1, 4), nullptr, 16));
            at += 4;
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
            break;
        }
        // An escaped quote, backslash or slash stands for itself.
        default:
            out += c;
        }
    }
    ++at;
    return out;
}

// The string value of the first `"key":"..."` in a message ("" when none).
std::string stringField(std::string const& json, std::string const& key)
{
    // The needle ends with the value's opening quote, so a number or object under the same key
    // does not match. It has no space after the colon and therefore relies on compact JSON.
    std::string const needle = "\"" + key + "\":\"";
    size_t at = json.find(needle);
    if (at == std::string::npos)
        return "";
    // Steps back onto the opening quote, where readJsonString expects to start.
    at += needle.size() - 1;
    return readJsonString(json, at);
}

std::vector<unsigned char> fromBase64(std::string const& text)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        return c == '+' ? 62 : c == '/' ? 63 : -1;
    };
    // Each character adds six bits and a byte leaves as soon as eight are held. For "TQ==", T is
    // 19 and Q is 16, which makes 12 bits: the top eight give 0x4D, and the four left over are
    // never written. Padding and line breaks have no value and are skipped. Bits already used
    // shift off the top of the unsigned accumulator.
    std::vector<unsigned char> out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        int const v = value(c);
        if (v < 0)
            continue;
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<unsigned char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

} // namespace

std::string jsonQuoted(std::string const& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string HeadlessChromium::executable()
{
    for (char const* path : {"/usr/bin/chromium", "/usr/lib/chromium/chromium"})
        if (::access(path, X_OK) == 0)
            return path;
    return "";
}

HeadlessChromium::HeadlessChromium()
{
    std::string const program = executable();
    if (program.empty())
        throw std::runtime_error("Chromium is not installed (Debian package chromium; scripts/install-deps)");
    char profileTemplate[] = "/tmp/quelm-chromium-XXXXXX";
    if (!::mkdtemp(profileTemplate))
        throw std::runtime_error("cannot make a browser profile folder");
    mProfile = profileTemplate;
    int toBrowser[2];
    int fromBrowser[2];
    // Close-on-exec keeps the original pipe descriptors out of the browser; the copies made on 3
    // and 4 below lose that flag and survive the exec.
    if (::pipe2(toBrowser, O_CLOEXEC) != 0 || ::pipe2(fromBrowser, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make the browser's pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toBrowser[0], 3);
    posix_spawn_file_actions_adddup2(&actions, fromBrowser[1], 4);
    int const quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&actions, quiet, 1);
    posix_spawn_file_actions_adddup2(&actions, quiet, 2);
    std::vector<std::string> arguments = {
        program, "--headless=new", "--remote-debugging-pipe", "--user-data-dir=" + mProfile.string(),
        // Tests run as root in containers, where the sandbox cannot start.
        "--no-sandbox", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
        "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-extensions",
        "--disable-default-apps", "--mute-audio", "--window-size=480,720", "about:blank"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int const spawned = posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The browser's ends are closed here whether or not the spawn worked. While this process held
    // the write end of the reply pipe, a read could not see end of file after the browser had
    // gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(quiet);
    ::close(toBrowser[0]);
    ::close(fromBrowser[1]);
    mToBrowser = toBrowser[1];
    mFromBrowser = fromBrowser[0];
    if (spawned != 0) {
        mPid = -1;
        throw std::runtime_error("cannot start Chromium");
    }
    // Browser-level, because there is no page session to address yet.
    std::string const targets = call("Target.getTargets", "{}", true);
    std::string target;
    for (size_t at = targets.find("\"targetId\":\""); at != std::string::npos;
         at = targets.find("\"targetId\":\"", at + 1)) {
        // The entry is cut at its closing brace so that the type found belongs to this target id
        // and not to the next one.
        size_t end = targets.find('}', at);
        std::string const entry = targets.substr(at, end - at);
        if (entry.find("\"type\":\"page\"") != std::string::npos) {
            target = stringField(entry, "targetId");
            break;
        }
    }
    if (target.empty())
        target = stringField(call("Target.createTarget", "{\"url\":\"about:blank\"}", true), "targetId");
    // With flatten, page commands travel on the same pipe and are told apart by a sessionId field,
    // which call() adds.
    mSession = stringField(
        call("Target.attachToTarget", "{\"targetId\":" + jsonQuoted(target) + ",\"flatten\":true}", true), "sessionId");
    if (mSession.empty())
        throw std::runtime_error("cannot attach to Chromium's page");
    call("Page.enable", "{}");
    call("Runtime.enable", "{}");
}

HeadlessChromium::~HeadlessChromium()
{
    if (mPid > 0) {
        // Written directly instead of through call(), which would wait for a reply. The extra byte
        // is the string's terminating NUL, which ends the record.
        std::string const message = "{\"id\":" + std::to_string(mNextId++) + ",\"method\":\"Browser.close\"}";
        (void)!::write(mToBrowser, message.c_str(), message.size() + 1);
        // A browser that does not close within a while is ended (it is ours: its id is known).
        bool ended = waitUntil([this] { return ::waitpid(mPid, nullptr, WNOHANG) == mPid; }, 20.0);
        if (!ended) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
    }
    if (mToBrowser >= 0)
        ::close(mToBrowser);
    if (mFromBrowser >= 0)
        ::close(mFromBrowser);
    // The profile goes last, once the browser that writes into it has ended; a failure to remove
    // it is ignored because a destructor must not throw.
    std::error_code ignored;
    if (!mProfile.empty())
        std::filesystem::remove_all(mProfile, ignored);
}

std::string HeadlessChromium::call(std::string const& method, std::string const& params, bool browserLevel)
{
    int const id = mNextId++;
    std::string message =
        "{\"id\":" + std::to_string(id) + ",\"method\":" + jsonQuoted(method) + ",\"params\":" + params;
    if (!browserLevel)
        message += ",\"sessionId\":" + jsonQuoted(mSession);
    message += "}";
    message.push_back('\0');
    size_t sent = 0;
    // A pipe may accept only part of a long message, so the rest is sent until the NUL is out too.
    while (sent < message.size()) {
        ssize_t const n = ::write(mToBrowser, message.data() + sent, message.size() - sent);
        if (n <= 0)
            return "";
        sent += static_cast<size_t>(n);
    }
    // The trailing comma keeps id 1 from matching a reply to id 12.
    std::string const idMark = "\"id\":" + std::to_string(id) + ",";
    for (;;) {
        // Records already buffered are used up before polling. Otherwise a reply that came in with
        // an earlier chunk would be waited for although no more bytes follow. A late reply to an
        // earlier call has another id and is dropped like an event.
        size_t const end = mPending.find('\0');
        if (end != std::string::npos) {
            std::string record = mPending.substr(0, end);
            mPending.erase(0, end + 1);
            // Replies begin with their id; events (which have none) are passed over.
            if (record.rfind("{" + idMark, 0) == 0)
                return record;
            continue;
        }
        pollfd fd{mFromBrowser, POLLIN, 0};
        if (::poll(&fd, 1, kReplyTimeoutMs) <= 0)
            return "";
        char chunk[65536];
        ssize_t const n = ::read(mFromBrowser, chunk, sizeof chunk);
        if (n <= 0)
            return "";
        // A chunk may end inside a record or hold several; what is not used stays here for the
        // next pass or the next call.
        mPending.append(chunk, static_cast<size_t>(n));
    }
}

bool HeadlessChromium::open(std::string const& url)
{
    std::string const reply = call("Page.navigate", "{\"url\":" + jsonQuoted(url) + "}");
    if (reply.empty() || reply.find("\"errorText\"") != std::string::npos)
        return false;
    // The reply to the navigation can come before the page is loaded, so both the state and the
    // address are polled; the address check keeps the previous page from passing as the new one.
    // The url must be spelled as the browser reports it, for example with the slash after a bare
    // host.
    return waitUntil([&] { return evaluate("document.readyState") == "complete" && evaluate("location.href") == url; });
}

std::string HeadlessChromium::evaluate(std::string const& expression)
{
    std::string const reply =
        call("Runtime.evaluate", "{\"expression\":" + jsonQuoted(expression) + ",\"returnByValue\":true}");
    // A number, boolean or undefined result also gives "", so expressions passed here have to
    // produce a string themselves.
    if (reply.find("\"exceptionDetails\"") != std::string::npos ||
        reply.find("\"type\":\"string\"") == std::string::npos)
        return "";
    return stringField(reply, "value");
}

std::string HeadlessChromium::waitForText(std::string const& elementId)
{
    // A missing element, an empty one and an unfinished page all give '', which keeps the wait
    // below going.
    std::string const expression = "(function(){var e=document.getElementById(" + jsonQuoted(elementId) +
                                   ");return document.readyState==='complete'&&e?e.textContent:'';})()";
    std::string text;
    waitUntil([&] { return !(text = evaluate(expression)).empty(); });
    return text;
}

bool HeadlessChromium::elementCentre(std::string const& elementId, double& x, double& y)
{
    // Scrolling comes before measuring, since the rectangle is relative to the viewport, as mouse
    // events are. A box at left 100, top 200, 80 wide and 40 high returns "140 220".
    std::string const box =
        evaluate("(function(){var e=document.getElementById(" + jsonQuoted(elementId) +
                 ");if(!e)return '';e.scrollIntoView({block:'center'});"
                 "var r=e.getBoundingClientRect();return (r.left+r.width/2)+' '+(r.top+r.height/2);})()");
    if (box.empty())
        return false;
    return std::sscanf(box.c_str(), "%lf %lf", &x, &y) == 2;
}

bool HeadlessChromium::click(std::string const& elementId)
{
    double x = 0;
    double y = 0;
    if (!elementCentre(elementId, x, y))
        return false;
    std::string const at = "\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y);
    // Press and release at the same point, each with a click count of 1, make the page see one
    // click.
    for (char const* type : {"mousePressed", "mouseReleased"}) {
        std::string const reply = call("Input.dispatchMouseEvent", std::string("{\"type\":\"") + type + "\"," + at +
                                                                       ",\"button\":\"left\",\"clickCount\":1}");
        if (reply.empty() || reply.find("\"error\"") != std::string::npos)
            return false;
    }
    return true;
}

bool HeadlessChromium::typeInto(std::string const& elementId, std::string const& text)
{
    // The click gives the element the focus, and the inserted text goes to whatever has it. Text
    // already in the field is not cleared first.
    if (!click(elementId))
        return false;
    std::string const reply = call("Input.insertText", "{\"text\":" + jsonQuoted(text) + "}");
    return !reply.empty() && reply.find("\"error\"") == std::string::npos;
}

bool HeadlessChromium::screenshot(std::filesystem::path const& file)
{
    std::string const reply = call("Page.captureScreenshot", "{\"format\":\"png\"}");
    std::vector<unsigned char> const png = fromBase64(stringField(reply, "data"));
    // A failed call leaves no data field, which decodes to nothing, so no file is created then.
    if (png.empty())
        return false;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<char const*>(png.data()), static_cast<std::streamsize>(png.size()));
    // False as well when the file could not be opened, since the stream keeps its failed state.
    return static_cast<bool>(out);
}

} // namespace quelm::test
