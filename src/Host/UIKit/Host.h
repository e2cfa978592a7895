#pragma once
// The host under the application: the display tick on the main run loop (input, animation
// engine, layout, composite, present), a windowed (SDL2) or headless backend, and scripted
// input. With the fixed-step clock the loop runs as fast as it can, and animation time, the
// main run loop's timers and the application's frame gate (the game's clock) move by exactly
// one step per frame; the game draws one frame per step in lockstep with the display tick, so
// scripted runs repeat exactly. In real time the display tick rests while the screen is still:
// frames run while something on screen animates, a tilt key is held or the script has steps
// left, and a change to the layers (from any thread), a window event or an animation starts them
// again. Animations of layers nobody can see (a page kept alive off screen) ask for no frames.

#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Timer.h"
#include "Host/QuartzCore/Compositor.h"
#include "Host/UIKit/HeadlessScript.h"
#include "Host/UIKit/Input.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class Application;

struct HostOptions
{
    bool headless = false;
    bool fixedStep = false;
    double step = 1.0 / 60.0;
    std::optional<HeadlessScript> script;
    // Where screenshots of the script go.
    std::string screenshotDirectory = ".";
    // Ends the run after the script's last step (scripted end-to-end runs).
    bool quitAfterScript = true;
};

class Backend
{
public:
    virtual ~Backend() = default;
    virtual bool open() = 0;
    // Turns pending window events into input and lifecycle calls.
    virtual void pollEvents(Input& input, Application& application) = 0;
    virtual void present(cairo_surface_t* image) = 0;
    // Only `parts` of the image changed since the last present.
    virtual void presentParts(cairo_surface_t* image, const ns::PixelBoxes& parts) { present(image); }
    virtual void setTextInputActive(bool on) {}
    // Has `wake` called on `loop`'s thread whenever window events wait to be handled, so frames
    // need not poll for them; false when the backend cannot tell (frames then never rest).
    virtual bool watchEvents(ns::RunLoop& loop, std::function<void()> wake) { return true; }
};

std::unique_ptr<Backend> makeSDLBackend();
std::unique_ptr<Backend> makeHeadlessBackend();

class Host
{
public:
    Host(Application& application, const HostOptions& options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Launches the application and runs until it terminates; the exit code.
    int run();
    // Ends run() after the current frame.
    void stop();
    // One display tick of `seconds` (tests drive frames with it). With `gameDraws` false the
    // game ticks but does not draw (a test's frame whose picture nobody looks at; see
    // FrameGate::step): the window is still laid out, animated and composited as it asks.
    void frame(double seconds, bool gameDraws = true);
    // Lays the key window out and composites it now, whether or not anything changed (a
    // screenshot's picture).
    void compositeNow();
    // Whether the real-time display tick runs another frame after this one: something on screen
    // animates, a tilt key is held, the script has steps left, or window events are only seen by polling.
    bool wantsFrames() const;
    const ca::Compositor& compositor() const { return m_compositor; }
    const HostOptions& options() const { return m_options; }
    Input& input() { return m_input; }
    // Runs `script` from the next frame on, in place of what is left of the current one, its
    // screenshots into `screenshotDirectory`, and goes on after its end (a test that scripts a
    // stretch of its run).
    void playScript(HeadlessScript script, const std::string& screenshotDirectory);
    bool scriptFinished() const { return !m_options.script || m_stepIndex >= m_options.script->steps().size(); }
    // False once a script step failed (a screenshot could not be written).
    bool scriptSucceeded() const { return m_scriptOK; }
    // Whether frames may be drawn and composited in part (only what changed): not when
    // QUELM_WHOLE_FRAMES is set (other than "0"), the reference they are checked against.
    static bool partialFramesWanted();

private:
    void runScript(double seconds);
    bool runStep(const ScriptStep& step, double seconds);
    // False while a play step runs and this frame's picture is not one it shows.
    bool scriptLetsTheGameDraw() const;
    // Real time: frames rest while only animations nobody can see run; a timer calls `request`
    // at the next start or end among them, so their notices still come on time.
    void wakeForUnseenAnimations(const std::function<void()>& request);

    Application& m_application;
    HostOptions m_options;
    std::unique_ptr<Backend> m_backend;
    ca::Compositor m_compositor;
    Input m_input;
    bool m_stopped = false;
    bool m_pollsEvents = false;
    bool m_textInput = false;
    size_t m_stepIndex = 0;
    double m_stepElapsed = 0;
    long m_stepFrames = 0;
    bool m_scriptOK = true;
    bool m_partialComposites = true;
    ns::Ref<ns::Timer> m_unseenWake;
    double m_unseenWakeAt = -1;
};

} // namespace ui
