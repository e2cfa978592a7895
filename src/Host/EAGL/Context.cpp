/*
 * Hands contexts between threads and carries rendered frames to layers. Taking a context means
 * claiming m_owner under gHandOverMutex before calling EGL; releasing runs the other way, leaving
 * EGL before m_owner is cleared, so a waiter cannot bind it too early. renderbufferStorage notes
 * in the share group which layer backs a renderbuffer, and present looks that note up, so storage
 * has to come first. The share group's data is guarded by its own mutex, not by the hand-over one.
 */
#include "Host/EAGL/Context.h"

#include "Host/EAGL/Display.h"
#include "Host/EAGL/GLES.h"
#include "Host/EAGL/Layer.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"

#include <condition_variable>
#include <vector>

namespace eagl {

namespace {

// Guards the owner fields of all contexts, not just one; gHandOver is signalled after an owner is
// cleared, and waiters recheck their own context.
std::mutex gHandOverMutex;
std::condition_variable gHandOver;
constexpr auto kHandOverTimeout = std::chrono::seconds(2);

// The calling thread's current context (retained); released when the thread ends.
struct CurrentSlot
{
    ns::Ref<Context> context;
    // Lets a thread that never tried to make a context current skip the EGL cleanup when it ends.
    bool usedEGL = false;
    ~CurrentSlot();
};
thread_local CurrentSlot t_slot;

// Needs an opened display; EGL_NO_CONTEXT as `share` makes a context that shares with nobody.
EGLContext createNative(EGLContext share)
{
    const detail::Display& d = detail::display();
    if (!d.ok)
        return EGL_NO_CONTEXT;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    return eglCreateContext(d.display, d.config, share, attributes);
}

} // namespace

// The context is released first, which also wakes threads waiting for it; only then is EGL's state
// for this thread dropped.
CurrentSlot::~CurrentSlot()
{
    if (context)
        Context::setCurrentContext(nullptr);
    if (usedEGL)
        eglReleaseThread();
}

Context::Context(int api, void* context, ns::Ref<ShareGroup> sharegroup)
    : m_api(api), m_context(context), m_sharegroup(std::move(sharegroup))
{}

Context::~Context()
{
    // Never current here: the current thread retains its context. The read framebuffer
    // goes with the context. Leaving the group and destroying happen under the group's lock, so
    // no new context is made to share with this one while it goes.
    std::map<unsigned, ns::Ref<Layer>> orphans;
    {
        // The map of orphans lives outside this scope, so the layers swapped into it are released
        // after the mutex is unlocked.
        std::lock_guard lock(m_sharegroup->m_mutex);
        std::erase(m_sharegroup->m_members, m_context);
        eglDestroyContext(detail::display().display, static_cast<EGLContext>(m_context));
        // The last context took the group's renderbuffers with it.
        if (m_sharegroup->m_members.empty())
            orphans.swap(m_sharegroup->m_drawables);
    }
}

ns::Ref<Context> Context::create(int api) { return create(api, nullptr); }

ns::Ref<Context> Context::create(int api, ShareGroup* sharegroup)
{
    if (api != kRenderingAPIOpenGLES1)
        return nullptr;
    ns::Ref<ShareGroup> group(sharegroup);
    if (!group)
        group = ns::Ref<ShareGroup>::adopt(new ShareGroup());
    EGLContext native = EGL_NO_CONTEXT;
    {
        // The lock covers picking a member, creating and registering. Otherwise the member picked
        // to share with could be destroyed before eglCreateContext uses it.
        std::lock_guard lock(group->m_mutex);
        void* const share = group->anyMemberLocked();
        native = createNative(share ? static_cast<EGLContext>(share) : EGL_NO_CONTEXT);
        if (native != EGL_NO_CONTEXT)
            group->m_members.push_back(native);
    }
    if (native == EGL_NO_CONTEXT) {
        // A display that never opened has its reason stored already; otherwise the failure came
        // from eglCreateContext and EGL's error code tells more.
        if (const detail::Display& d = detail::display(); !d.ok)
            ns::logError("%s", d.problem.c_str());
        else
            ns::logError("EGL: context creation failed (0x%04X)", eglGetError());
        return nullptr;
    }
    return ns::Ref<Context>::adopt(new Context(api, native, std::move(group)));
}

Context* Context::currentContext() { return t_slot.context.get(); }

std::string Context::setupProblem() { return detail::display().problem; }

void Context::releaseOnThisThread()
{
    // Moving empties the slot at once, while the local reference keeps the context alive until the
    // end of this function. If it was the last one, the context is destroyed after it stopped
    // being current and after the mutex is unlocked.
    ns::Ref<Context> context = std::move(t_slot.context);
    if (!context)
        return;
    eglMakeCurrent(detail::display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    {
        std::lock_guard lock(gHandOverMutex);
        context->m_owner = {};
        context->m_ownerLoop.reset();
    }
    gHandOver.notify_all();
}

bool Context::setCurrentContext(Context* context)
{
    // Covers null as well: a thread without a context that asks for none is done here.
    if (t_slot.context.get() == context)
        return true;
    releaseOnThisThread();
    if (!context)
        return true;

    // Holds the context through the wait, and is copied into the posted task so that it lives
    // until the task has run.
    ns::Ref<Context> keep(context);
    {
        std::unique_lock lock(gHandOverMutex);
        if (context->m_owner != std::thread::id{}) {
            // Held by another thread: ask it to let go, on its own run loop.
            auto state = std::static_pointer_cast<ns::RunLoop::State>(context->m_ownerLoop);
            // Unlocked while posting, since the holder needs this mutex to clear m_owner.
            lock.unlock();
            if (state) {
                ns::RunLoop(state).post([keep] {
                    // By the time the task runs, the holder may have switched to another context,
                    // which must not be released.
                    if (t_slot.context == keep)
                        releaseOnThisThread();
                });
            }
            lock.lock();
            // The condition is tested before sleeping, so a release that happened while the mutex
            // was unlocked is not missed.
            if (!gHandOver.wait_for(lock, kHandOverTimeout, [&] { return context->m_owner == std::thread::id{}; })) {
                ns::logWarning("EAGL: the context is still current on another thread; not made current");
                return false;
            }
        }
        // Still under the lock that saw the owner empty, so two waiting threads cannot both claim
        // the context.
        context->m_owner = std::this_thread::get_id();
    }

    t_slot.usedEGL = true;
    const detail::Display& d = detail::display();
    if (!eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context->m_context))) {
        ns::logError("EGL: eglMakeCurrent failed (0x%04X)", eglGetError());
        {
            // Takes back the claim made above, or other threads would wait for an owner that does
            // not have the context.
            std::lock_guard lock(gHandOverMutex);
            context->m_owner = {};
        }
        gHandOver.notify_all();
        return false;
    }
    std::shared_ptr<void> loop = ns::RunLoop::current().state();
    {
        std::lock_guard lock(gHandOverMutex);
        context->m_ownerLoop = std::move(loop);
    }
    // Filled only after EGL succeeded, so currentContext() stays null after a failure.
    t_slot.context = std::move(keep);
    // Needs a current context, so this is the earliest point for it.
    detail::loadOESFunctions();
    return true;
}

bool Context::renderbufferStorage(unsigned target, Layer* drawable)
{
    if (currentContext() != this || !oes().renderbufferStorage)
        return false;
    GLint renderbuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &renderbuffer);
    if (renderbuffer == 0)
        return false;
    std::lock_guard lock(m_sharegroup->m_mutex);
    if (!drawable) {
        // Drops the group's reference to the layer; the zero-sized storage below then frees the
        // pixels.
        m_sharegroup->m_drawables.erase(unsigned(renderbuffer));
        glRenderbufferStorageOES(target, GL_RGBA8_OES, 0, 0);
        return true;
    }
    glRenderbufferStorageOES(target, GL_RGBA8_OES, drawable->width(), drawable->height());
    if (glGetError() != GL_NO_ERROR)
        return false;
    // Replaces a layer recorded earlier for the same name. The reference keeps the layer alive
    // until it is detached, replaced, or the group's last context goes.
    m_sharegroup->m_drawables[unsigned(renderbuffer)] = ns::Ref<Layer>(drawable);
    return true;
}

bool Context::presentRenderbuffer(unsigned target) { return present(target, nullptr); }

bool Context::presentRenderbuffer(unsigned target, const std::vector<ns::PixelBox>& parts)
{
    return present(target, &parts);
}

bool Context::present(unsigned target, const std::vector<ns::PixelBox>* parts)
{
    if (currentContext() != this || !oes().renderbufferStorage)
        return false;
    GLint renderbuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &renderbuffer);
    // A reference of our own lets the mutex go before the slow part; presenting waits for a
    // refresh tick, and other contexts of the group should not be held up by it.
    ns::Ref<Layer> layer;
    {
        std::lock_guard lock(m_sharegroup->m_mutex);
        auto it = m_sharegroup->m_drawables.find(unsigned(renderbuffer));
        // Also catches the case of no bound renderbuffer, as name 0 is never recorded.
        if (it == m_sharegroup->m_drawables.end())
            return false;
        layer = it->second;
    }
    GLint width = 0, height = 0;
    // Asks for the size the storage really has, rather than the size the layer reports now.
    glGetRenderbufferParameterivOES(target, GL_RENDERBUFFER_WIDTH_OES, &width);
    glGetRenderbufferParameterivOES(target, GL_RENDERBUFFER_HEIGHT_OES, &height);
    if (width <= 0 || height <= 0)
        return false;

    // Read through a framebuffer of our own so the caller's bindings stay as they were.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    if (!m_readFramebuffer)
        glGenFramebuffersOES(1, &m_readFramebuffer);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_readFramebuffer);
    // Attached anew on each call, because a different renderbuffer may be bound than last time.
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                 GLuint(renderbuffer));
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // Rows are packed tightly: with an alignment of 8, a row of 3 pixels would take 16 bytes
    // instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Read a band at a time straight into the layer's frame: no second full-size copy. In the
    // layer's own byte order where the driver offers it (no conversion on either side).
    const GLenum format = oes().readsBGRA ? GL_BGRA_EXT : GL_RGBA;
    bool presented = false;
    if (parts) {
        // The layer picks y and rows, so it can fetch a part in several bands; x and width stay
        // those of the part.
        auto readPart = [&](const ns::PixelBox& part, int y, int rows, uint8_t* out) {
            glReadPixels(part.x, y, part.width, rows, format, GL_UNSIGNED_BYTE, out);
        };
        presented = oes().readsBGRA ? layer->presentPartsBGRA(width, height, *parts, readPart)
                                    : layer->presentParts(width, height, *parts, readPart);
    }
    // Reached when no parts were given and also when the layer turned them down; either way the
    // whole renderbuffer is read.
    if (!presented) {
        auto readBand = [&](int y, int rows, uint8_t* out) {
            glReadPixels(0, y, width, rows, format, GL_UNSIGNED_BYTE, out);
        };
        if (oes().readsBGRA)
            layer->presentBandsBGRA(width, height, readBand);
        else
            layer->presentBands(width, height, readBand);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(previous));
    return true;
}

} // namespace eagl
