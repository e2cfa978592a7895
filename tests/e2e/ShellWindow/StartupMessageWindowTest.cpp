// A state folder that cannot hold saves, met by the program started in a real window (under a
// virtual X server with no window manager and no dialog helper): the terminal gets its one line,
// the program's own window shows the message until it is asked to close (as a window manager's
// close button does), and the program then ends with status 1.

#include "support/TempHome.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char kTitle[] = "Quelm cannot start";

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// The top-level window with the given name, or 0.
Window findWindowNamed(Display* display, Window parent, std::string const& name)
{
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) && title) {
            if (name == title)
                found = children[i];
            XFree(title);
        }
        if (!found)
            found = findWindowNamed(display, children[i], name);
    }
    if (children)
        XFree(children);
    return found;
}

// Counts the pixels of the window's picture that are near white (text) and near the
// background's dark blue.
struct PixelCounts
{
    int light = 0, background = 0;
};

PixelCounts countPixels(Display* display, Window window)
{
    PixelCounts counts;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return counts;
    XImage* image =
        XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return counts;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            unsigned long const pixel = XGetPixel(image, x, y);
            int const r = int((pixel >> 16) & 0xff), g = int((pixel >> 8) & 0xff), b = int(pixel & 0xff);
            counts.light += r > 200 && g > 200 && b > 200;
            counts.background += std::abs(r - 26) < 8 && std::abs(g - 26) < 8 && std::abs(b - 77) < 8;
        }
    XDestroyImage(image);
    return counts;
}

// Asks the window to close as a window manager's close button does.
void askToClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

std::string readAll(fs::path const& file)
{
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

} // namespace

TEST(StartupMessageWindow, AnUnusableStateFolderIsShownInTheProgramsOwnWindowUntilClosed)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    quelm::test::TempHome home;
    fs::path const blocker = home.path() / "a-file";
    std::ofstream(blocker) << "in the way";
    fs::path const err = home.path() / "stderr.txt";

    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);

    std::string const stateHome = "QUELM_HOME=" + (blocker / "quelm").string();
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("QUELM_HOME=", 0) != 0)
            environment.emplace_back(*e);
    environment.push_back(stateHome);
    environment.emplace_back("QUELM_AUDIO_DRIVER=dummy");
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = QUELM_EXE;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The window appears and shows light text on its dark picture (bounded wait on the window,
    // not on a clock: the program starts at the machine's pace).
    Window window = 0;
    PixelCounts counts;
    for (int i = 0; i < 6000 && (counts.light < 200 || counts.background < 10000); ++i) {
        if (!window)
            window = findWindowNamed(display.get(), DefaultRootWindow(display.get()), kTitle);
        if (window)
            counts = countPixels(display.get(), window);
        if (counts.light < 200 || counts.background < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(window, 0u) << "no window named \"" << kTitle << "\"";
    EXPECT_GE(counts.light, 200);
    EXPECT_GE(counts.background, 10000);

    // It stays until asked to close; its terminal line is already there.
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the window went by itself";
    std::string const line = "quelm: cannot create the folder " + (blocker / "quelm").string() +
                             ": Not a directory: the game cannot keep its saves (set QUELM_HOME to a writable "
                             "folder)\n";
    EXPECT_EQ(readAll(err), line);

    askToClose(display.get(), window);
    // Waits for the program's end itself, not for a clock (a window that never closes shows as
    // the suite's time-out).
    ASSERT_EQ(waitpid(pid, &status, 0), pid) << "the program could not be waited for";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readAll(err), line);
}
