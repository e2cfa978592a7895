#include "Host/UIKit/Host.h"

#include "Host/CoreGraphics/Font.h"

#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Timer.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/QuartzCore/Layer.h"
#include "Host/UIKit/Accelerometer.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Device.h"
#include "Host/UIKit/FrameTimer.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <malloc.h>

namespace ui {

namespace {

class HeadlessBackend final : public Backend
{
public:
    bool open() override { return true; }
    void pollEvents(Input&, Application&) override {}
    void present(cairo_surface_t*) override {}
};

// Long enough for any pass of a loaded machine, short of a test's own time-out.
constexpr double kFixedStepPassTimeout = 120.0;

} // namespace

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

bool Host::partialFramesWanted()
{
    const char* whole = std::getenv("QUELM_WHOLE_FRAMES");
    return !whole || !*whole || std::string_view(whole) == "0";
}

Host::Host(Application& application, const HostOptions& options)
    : m_application(application), m_options(options), m_compositor(320, 480),
      m_partialComposites(partialFramesWanted())
{
    // The first screen draws text: fontconfig sets itself up while the GL context is made.
    cg::Font::prepareLookupInBackground();
    m_backend = options.headless ? makeHeadlessBackend() : makeSDLBackend();
    m_application.setHost(this);
    if (options.fixedStep) {
        // Lockstep: the game's thread draws one frame per display frame, and timers of the main
        // run loop follow the fixed step too.
        m_application.frameGate().setLockstep(true);
        // A fixed-step run is only worth its sameness if no frame goes on without the game's
        // pass: on a loaded machine (a sanitizer build's first pass loads the bundle) a pass
        // takes far longer than the gate's usual patience.
        m_application.frameGate().setTimeout(kFixedStepPassTimeout);
        ns::RunLoop::main().setManualClock(true);
    }
}

Host::~Host()
{
    if (m_unseenWake)
        m_unseenWake->invalidate();
    // Nothing ticks the animations once the host is gone: what still runs would never end.
    ca::AnimationEngine::shared().reset();
    if (m_options.fixedStep) {
        m_application.frameGate().setLockstep(false);
        ns::RunLoop::main().setManualClock(false);
    }
    if (m_application.host() == this)
        m_application.setHost(nullptr);
}

void Host::stop()
{
    m_stopped = true;
    ns::RunLoop::main().stop();
}

int Host::run()
{
    if (!m_backend->open()) {
        ns::logError("the window could not be opened");
        return 1;
    }
    ca::AnimationEngine& engine = ca::AnimationEngine::shared();
    engine.setFixedStep(m_options.fixedStep, 0);
    m_application.finishLaunching();
    if (m_options.fixedStep) {
        while (!m_stopped) {
            ns::RunLoop::main().runPending();
            if (m_stopped)
                break;
            engine.advance(m_options.step);
            frame(m_options.step);
        }
    } else {
        std::function<void()> request;
        FrameTimer timer(ns::RunLoop::main(), m_options.step, [this, &request](double seconds) {
            frame(seconds);
            wakeForUnseenAnimations(request);
            return !m_stopped && wantsFrames();
        });
        request = timer.requester();
        ca::setNeedsCompositeObserver(request);
        m_pollsEvents = !m_backend->watchEvents(ns::RunLoop::main(), request);
        timer.request();
        while (!m_stopped)
            ns::RunLoop::main().run();
        ca::setNeedsCompositeObserver(nullptr);
        if (m_unseenWake)
            m_unseenWake->invalidate();
        m_unseenWake = nullptr;
    }
    if (!m_application.isTerminating())
        m_application.terminate();
    return m_scriptOK ? 0 : 1;
}

void Host::frame(double seconds, bool gameDraws)
{
    if (m_options.fixedStep)
        ns::RunLoop::main().advanceClock(seconds);
    m_backend->pollEvents(m_input, m_application);
    m_input.update(seconds);
    runScript(seconds);
    gameDraws = gameDraws && scriptLetsTheGameDraw();
    bool typing = Responder::firstResponder() != nullptr;
    if (typing != m_textInput) {
        m_textInput = typing;
        m_backend->setTextInputActive(typing);
    }
    // In lockstep the game draws this step's frame now (after this frame's input), so the
    // composite below shows it.
    m_application.frameGate().step(seconds, gameDraws);
    ca::AnimationEngine& engine = ca::AnimationEngine::shared();
    Window* window = Window::keyWindow();
    engine.setShownTree(window ? &window->layer() : nullptr);
    engine.tick();
    if (!window)
        return;
    View::layoutTree(*window);
    const bool animating = engine.isAnimating();
    const ca::CompositeRequest request = ca::takeCompositeRequest();
    if (request.needed || animating) {
        // Only the GL view's new frame: just the pixels it changed are drawn and shown.
        std::optional<ns::PixelBoxes> parts;
        if (request.onlyContent && !animating && m_partialComposites)
            parts = m_compositor.takeChangedContentArea();
        if (!parts) {
            m_compositor.composite(window->layer());
            m_backend->present(m_compositor.image());
        } else if (!parts->isEmpty()) {
            m_compositor.composite(window->layer(), *parts);
            m_backend->presentParts(m_compositor.image(), *parts);
        }
    }
    // A screen change has settled: let go of the named images only the left screens used, and
    // hand the pages its pictures and drawing state left free in the heap back to the system
    // (the heap keeps them otherwise, see main).
    static bool wasAnimating = false;
    if (wasAnimating && !animating) {
        Image::releaseUnusedCachedImages();
        malloc_trim(0);
    }
    wasAnimating = animating;
}

void Host::compositeNow()
{
    if (Window* window = Window::keyWindow()) {
        ca::AnimationEngine::shared().setShownTree(&window->layer());
        ca::AnimationEngine::shared().tick();
        View::layoutTree(*window);
        m_compositor.composite(window->layer());
    }
}

void Host::wakeForUnseenAnimations(const std::function<void()>& request)
{
    const ca::AnimationEngine& engine = ca::AnimationEngine::shared();
    const double at = engine.nextUnseenEvent();
    if (at == m_unseenWakeAt)
        return;
    if (m_unseenWake)
        m_unseenWake->invalidate();
    m_unseenWake = nullptr;
    m_unseenWakeAt = at;
    if (!std::isfinite(at))
        return;
    // A little late rather than early: a tick before the moment would find nothing due.
    constexpr double kMargin = 0.001;
    m_unseenWake =
        ns::Timer::create(std::max(0.0, at - engine.now()) + kMargin, ns::Repeat::No, [this, request](ns::Timer&) {
            m_unseenWakeAt = -1;
            request();
        });
    ns::RunLoop::main().addTimer(m_unseenWake);
}

bool Host::wantsFrames() const
{
    return m_pollsEvents || !scriptFinished() || m_input.isTilting() || ca::AnimationEngine::shared().isAnimating();
}

void Host::playScript(HeadlessScript script, const std::string& screenshotDirectory)
{
    m_options.script = std::move(script);
    m_options.screenshotDirectory = screenshotDirectory;
    m_options.quitAfterScript = false;
    m_stepIndex = 0;
    m_stepElapsed = 0;
    m_stepFrames = 0;
}

void Host::runScript(double seconds)
{
    if (!m_options.script)
        return;
    const auto& steps = m_options.script->steps();
    while (m_stepIndex < steps.size() && !m_stopped) {
        bool done = runStep(steps[m_stepIndex], seconds);
        if (!done)
            return;
        ++m_stepIndex;
        m_stepElapsed = 0;
        m_stepFrames = 0;
        seconds = 0; // later steps of this frame start with no time spent
    }
    if (m_stepIndex >= steps.size() && m_options.quitAfterScript && !m_stopped)
        m_application.terminate();
}

bool Host::scriptLetsTheGameDraw() const
{
    if (!m_options.script || m_stepIndex >= m_options.script->steps().size())
        return true;
    const ScriptStep& step = m_options.script->steps()[m_stepIndex];
    if (step.kind != ScriptStep::Kind::Play)
        return true;
    // Every eighth frame of the stretch, and its last: the step ends on the next frame (whose
    // later steps, a screenshot or a touch, see this frame's picture).
    constexpr long kFramesPerDrawing = 8;
    return m_stepFrames % kFramesPerDrawing == 0 || m_stepElapsed + m_options.step + 1e-9 >= step.number;
}

bool Host::runStep(const ScriptStep& step, double seconds)
{
    using Kind = ScriptStep::Kind;
    long frame = m_stepFrames++;
    if (frame > 0)
        m_stepElapsed += seconds;
    switch (step.kind) {
    case Kind::Tap:
        if (frame == 0) {
            m_input.pointerDown(Input::kMouseId, step.a);
            return false;
        }
        m_input.pointerUp(Input::kMouseId, step.a);
        return true;
    case Kind::Down:
        m_input.pointerDown(Input::kMouseId, step.a);
        return true;
    case Kind::Move:
        m_input.pointerMove(Input::kMouseId, step.a);
        return true;
    case Kind::Up:
        m_input.pointerUp(Input::kMouseId, step.a);
        return true;
    case Kind::Drag:
    case Kind::RightDrag: {
        bool const pair = step.kind == Kind::RightDrag;
        if (frame == 0) {
            pair ? m_input.pairDown(step.a) : m_input.pointerDown(Input::kMouseId, step.a);
            return false;
        }
        double t = step.number > 0 ? std::min(1.0, m_stepElapsed / step.number) : 1.0;
        Point p{static_cast<float>(step.a.x + (step.b.x - step.a.x) * t),
                static_cast<float>(step.a.y + (step.b.y - step.a.y) * t)};
        pair ? m_input.pairMove(p) : m_input.pointerMove(Input::kMouseId, p);
        if (t < 1)
            return false;
        pair ? m_input.pairUp(step.b) : m_input.pointerUp(Input::kMouseId, step.b);
        return true;
    }
    case Kind::Wheel:
        m_input.wheel(static_cast<float>(step.number), step.a);
        return true;
    case Kind::Key: {
        static const std::pair<const char*, Key> keys[] = {
            {"left", Key::Left},     {"right", Key::Right},   {"up", Key::Up},     {"down", Key::Down},
            {"escape", Key::Escape}, {"return", Key::Return}, {"a", Key::A},       {"backspace", Key::Backspace},
            {"d", Key::D},           {"tab", Key::Tab},       {"home", Key::Home}, {"end", Key::End},
            {"delete", Key::Delete}, {"c", Key::C},           {"v", Key::V},       {"x", Key::X}};
        std::string name = step.text;
        KeyModifiers modifiers;
        for (bool more = true; more;) {
            more = false;
            if (name.rfind("shift+", 0) == 0) {
                modifiers.shift = more = true;
                name.erase(0, 6);
            } else if (name.rfind("ctrl+", 0) == 0) {
                modifiers.control = more = true;
                name.erase(0, 5);
            }
        }
        for (auto& [keyName, key] : keys)
            if (name == keyName) {
                m_input.keyDown(key, false, modifiers);
                m_input.keyUp(key);
            }
        return true;
    }
    case Kind::Text:
        m_input.text(step.text);
        return true;
    case Kind::Tilt:
        Accelerometer::sharedAccelerometer().setTiltAngle(step.number * 3.14159265358979323846 / 180.0);
        return true;
    case Kind::Orientation:
        Device::currentDevice().setOrientation(static_cast<DeviceOrientation>(static_cast<int>(step.number)));
        return true;
    case Kind::Wait:
    case Kind::Play:
        return m_stepElapsed + 1e-9 >= step.number;
    case Kind::Frames:
        return frame >= static_cast<long>(step.number);
    case Kind::Screenshot: {
        compositeNow();
        std::string path = m_options.screenshotDirectory + "/" + step.text + ".png";
        if (!m_compositor.writePNG(path)) {
            ns::logError("script line %d: could not write %s", step.line, path.c_str());
            m_scriptOK = false;
        }
        return true;
    }
    case Kind::Quit:
        m_application.terminate();
        return true;
    case Kind::Focus:
        if (step.text == "lost")
            m_application.resignActive();
        else
            m_application.becomeActive();
        return true;
    }
    return true;
}

} // namespace ui
