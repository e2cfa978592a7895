/*
 * Carries the application through launch, focus changes, memory warnings and termination, and
 * hands web addresses to the desktop's opener. Lifecycle calls go to whatever delegate() yields at
 * that moment. m_active and m_terminating are set before any callback runs, so a callback that
 * calls back in meets the new state, and resign, activate and terminate use them to drop repeated
 * or late calls. applicationMain ties an application to a host and runs it.
 */
#include "Host/UIKit/Application.h"

#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/Host.h"
#include "Host/UIKit/NotificationCenter.h"
#include "Host/UIKit/Window.h"

#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; it is passed on so that the opener inherits our
// environment, PATH and display settings included.
extern char** environ;

namespace ui {

Application* Application::s_shared = nullptr;

// The first object becomes the shared one; a later one does not replace it while it lives.
Application::Application()
{
    if (!s_shared)
        s_shared = this;
}

Application::~Application()
{
    if (s_shared == this)
        s_shared = nullptr;
}

ApplicationDelegate* Application::delegate() const
{
    // An explicitly set delegate wins. Otherwise the cast succeeds only for a subclass that also
    // derives from ApplicationDelegate, and gives null for others, so callers test the result.
    if (m_delegate)
        return m_delegate;
    return dynamic_cast<ApplicationDelegate*>(const_cast<Application*>(this));
}

Window* Application::keyWindow() const { return Window::keyWindow(); }

bool Application::isOpenableURL(const std::string& url)
{
    auto startsWith = [&](const char* prefix) {
        std::string p(prefix);
        if (url.size() <= p.size())
            return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i])
                return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://"))
        return false;
    // Unsigned bytes keep UTF-8 (0x80 and up) from looking negative and being refused as control
    // characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

bool Application::openURL(const std::string& url)
{
    if (!isOpenableURL(url)) {
        ns::logWarning("openURL: refused a non-web address");
        return false;
    }
    // argv without a shell: the address is one argument, never interpreted. The opener's own
    // output goes nowhere: a desktop without a browser is not the player's terminal's business,
    // and what went wrong is one line in the full log.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno, hence
    // strerror(failure). Success means the opener started, not that a browser appeared.
    int const failure = posix_spawnp(&pid, "xdg-open", &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failure != 0) {
        ns::logInfo("openURL: no browser opened: xdg-open could not be started (%s)", std::strerror(failure));
        return false;
    }
    // Reap it off the main thread's way: xdg-open returns quickly after handing over.
    std::thread([pid] {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            ns::logInfo("openURL: no browser opened: xdg-open ended with status %d",
                        WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }).detach();
    return true;
}

void Application::finishLaunching()
{
    // Holds a reference until the method returns, since a callback may drop the last other one.
    ns::Ref<Application> keep(this);
    m_active = true;
    if (ApplicationDelegate* d = delegate())
        d->applicationDidFinishLaunching(*this);
    // Asked again, because the first callback may have set or cleared the delegate.
    if (ApplicationDelegate* d = delegate())
        d->applicationDidBecomeActive(*this);
    NotificationCenter::defaultCenter().post(kApplicationDidBecomeActiveNotification, this);
}

void Application::resignActive()
{
    if (!m_active || m_terminating)
        return;
    ns::Ref<Application> keep(this);
    m_active = false;
    // Touches end before the delegate hears of the change, so it does not see them still in
    // progress.
    if (Window* w = keyWindow())
        w->cancelAllTouches(0);
    if (ApplicationDelegate* d = delegate())
        d->applicationWillResignActive(*this);
}

void Application::becomeActive()
{
    if (m_active || m_terminating)
        return;
    ns::Ref<Application> keep(this);
    m_active = true;
    if (ApplicationDelegate* d = delegate())
        d->applicationDidBecomeActive(*this);
    NotificationCenter::defaultCenter().post(kApplicationDidBecomeActiveNotification, this);
}

void Application::receiveMemoryWarning()
{
    ns::Ref<Application> keep(this);
    if (ApplicationDelegate* d = delegate())
        d->applicationDidReceiveMemoryWarning(*this);
}

void Application::terminate()
{
    if (m_terminating)
        return;
    ns::Ref<Application> keep(this);
    // Set before the delegate is told: a nested terminate returns at once, and later focus changes
    // are ignored.
    m_terminating = true;
    if (ApplicationDelegate* d = delegate())
        d->applicationWillTerminate(*this);
    // Stopped last, after the delegate had its turn; without a host there is no loop to stop.
    if (m_host)
        m_host->stop();
}

int applicationMain(Application& application, const HostOptions& options)
{
    Host host(application, options);
    return host.run();
}

} // namespace ui
