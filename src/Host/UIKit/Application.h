#pragma once
// The application object (one per process) and its delegate. applicationMain runs it: the
// host (window or headless) is set up, the delegate is told that launching finished, and the
// main run loop runs until the application terminates. Focus lost and regained resign and
// activate it; closing the window terminates it.

#include "Host/UIKit/FrameGate.h"
#include "Host/UIKit/Responder.h"

#include <string>

namespace ui {

class Application;
class Host;
class Window;
struct HostOptions;

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching(Application& application) {}
    virtual void applicationWillResignActive(Application& application) {}
    virtual void applicationDidBecomeActive(Application& application) {}
    virtual void applicationWillTerminate(Application& application) {}
    virtual void applicationDidReceiveMemoryWarning(Application& application) {}
    virtual bool handleOpenURL(Application& application, const std::string& url) { return false; }
};

class Application : public Responder
{
public:
    Application();
    ~Application() override;

    static Application* sharedApplication() { return s_shared; }

    // Not owned. Without one, an application that is itself a delegate is told.
    ApplicationDelegate* delegate() const;
    void setDelegate(ApplicationDelegate* delegate) { m_delegate = delegate; }

    // Opens an http or https address in the desktop's browser (xdg-open, no shell). Other
    // schemes, or addresses with control characters, are refused (false, a warning). A desktop
    // without an opener (false) or a browser is one line in the full log; the opener's own
    // output is discarded.
    bool openURL(const std::string& url);
    static bool isOpenableURL(const std::string& url);

    bool isNetworkActivityIndicatorVisible() const { return m_networkActivity; }
    void setNetworkActivityIndicatorVisible(bool on) { m_networkActivity = on; }
    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number) { m_badge = number; }
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool on) { m_idleTimerDisabled = on; }
    bool isStatusBarHidden() const { return true; }
    void setStatusBarHidden(bool) {}

    Window* keyWindow() const;
    bool isActive() const { return m_active; }
    bool isTerminating() const { return m_terminating; }
    Host* host() const { return m_host; }

    // Lifecycle, called by the host (and by tests). Resign and become-active notices are
    // sent only on a change; terminate is told once and ends the run loop.
    void finishLaunching();
    void resignActive();
    void becomeActive();
    void receiveMemoryWarning();
    void terminate();

    // Host use.
    void setHost(Host* host) { m_host = host; }
    // The hand-over between the display tick and the thread that draws the game (lockstep in
    // fixed-step runs; the host switches it).
    FrameGate& frameGate() { return m_frameGate; }

private:
    static Application* s_shared;
    ApplicationDelegate* m_delegate = nullptr;
    Host* m_host = nullptr;
    bool m_active = false;
    bool m_terminating = false;
    bool m_networkActivity = false;
    bool m_idleTimerDisabled = false;
    int m_badge = 0;
    FrameGate m_frameGate;
};

// Runs `application` with the host options; returns the process exit code.
int applicationMain(Application& application, const HostOptions& options);

} // namespace ui
