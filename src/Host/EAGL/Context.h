#pragma once
// The rendering context of OpenGL ES 1.1 and its share group.
//
// A context is current on at most one thread at a time. Making it current on a thread while
// another thread holds it is a hand-over: the holder is asked, through its run loop, to
// release it, and the caller waits for that (up to 2 s). A thread that ends releases the
// context it holds. The current context is retained while it is current.
//
// Rendering is offscreen: a colour renderbuffer gets its storage from a Layer, and
// presentRenderbuffer copies the finished frame into that layer (paced like a display).

#include "Host/Foundation/Object.h"
#include "Host/Foundation/PixelBoxes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eagl {

class Layer;

// The only API offered: OpenGL ES 1.x.
constexpr int kRenderingAPIOpenGLES1 = 1;

// Contexts of one share group see the same textures, buffers and renderbuffers. The group has no
// context of its own: a new context shares with one of the group's live contexts, so the group's
// objects live as long as any of its contexts does.
class ShareGroup : public ns::Object
{
private:
    friend class Context;
    ShareGroup() = default;

    // The caller holds m_mutex.
    void* anyMemberLocked() const { return m_members.empty() ? nullptr : m_members.front(); }

    std::mutex m_mutex;
    // The native contexts of the group that are alive.
    std::vector<void*> m_members;
    // Colour renderbuffer name -> the layer that gave it storage.
    std::map<unsigned, ns::Ref<Layer>> m_drawables;
};

class Context : public ns::Object
{
public:
    // A context in a new share group; nullptr when the API is not 1 or the driver fails.
    static ns::Ref<Context> create(int api);
    // A context in `sharegroup` (nullptr: a new group).
    static ns::Ref<Context> create(int api, ShareGroup* sharegroup);
    ~Context() override;

    int API() const { return m_api; }
    ShareGroup* sharegroup() const { return m_sharegroup.get(); }

    // Makes `context` current on the calling thread (nullptr: none), releasing the thread's
    // previous one. Returns false when the context could not be made current (the thread then
    // has no current context).
    static bool setCurrentContext(Context* context);
    static Context* currentContext();
    // Why no context can be made in this process ("" when one can): no EGL display or no
    // OpenGL ES 1 (missing drivers, or too little memory to load them).
    static std::string setupProblem();

    // Gives the colour renderbuffer bound to `target` (GL_RENDERBUFFER_OES) storage of the
    // layer's size (RGBA8), or detaches it when `drawable` is nullptr. The context must be
    // current. Returns false on failure.
    bool renderbufferStorage(unsigned target, Layer* drawable);
    // Copies the renderbuffer bound to `target` into its layer and waits for the layer's next
    // refresh tick. Returns false when no layer backs that renderbuffer.
    bool presentRenderbuffer(unsigned target);
    // Copies only `parts` of it (GL window coordinates: rows from the bottom) over the frame the
    // layer holds; the whole renderbuffer when the layer cannot take parts (first frame, new
    // size).
    bool presentRenderbuffer(unsigned target, const std::vector<ns::PixelBox>& parts);

private:
    Context(int api, void* context, ns::Ref<ShareGroup> sharegroup);
    static void releaseOnThisThread();
    // presentRenderbuffer of the whole renderbuffer, or of `part` when given.
    bool present(unsigned target, const std::vector<ns::PixelBox>* parts);

    int m_api;
    void* m_context;
    ns::Ref<ShareGroup> m_sharegroup;
    // Guarded by the global hand-over mutex.
    std::thread::id m_owner;
    std::shared_ptr<void> m_ownerLoop; // RunLoop::State of the owner, kept as opaque
    unsigned m_readFramebuffer = 0;
};

} // namespace eagl
