#pragma once
// Reference-counted platform objects: our version of the phone platform's root object.
// Counts are atomic; an object is deleted when its last reference goes.

#include <atomic>
#include <cstddef>
#include <utility>

namespace ns {

class Object
{
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void retain() const { m_retainCount.fetch_add(1, std::memory_order_relaxed); }
    void release() const
    {
        if (m_retainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    // Adds the object to the innermost autorelease pool of this thread (released when it drains).
    const Object* autorelease() const;
    int retainCount() const { return m_retainCount.load(std::memory_order_relaxed); }

private:
    // Starts at 1 like the platform's alloc/init; Ref<T>::adopt takes that reference.
    mutable std::atomic<int> m_retainCount{1};
};

// Strong pointer to an ns::Object (retains on copy, releases on destruction).
template <typename T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Retains `object`.
    explicit Ref(T* object) : m_object(object)
    {
        if (m_object)
            m_object->retain();
    }
    // Takes over a reference the caller already owns (fresh objects start at 1).
    static Ref adopt(T* object)
    {
        Ref r;
        r.m_object = object;
        return r;
    }
    Ref(const Ref& other) : Ref(other.m_object) {}
    Ref(Ref&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <typename U> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Ref()
    {
        if (m_object)
            m_object->release();
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const Ref& other) const { return m_object == other.m_object; }
    bool operator==(std::nullptr_t) const { return m_object == nullptr; }
    // Gives up ownership without releasing.
    T* leak() { return std::exchange(m_object, nullptr); }

private:
    T* m_object = nullptr;
};

// Creates a T with its first reference owned by the returned Ref.
template <typename T, typename... Args> Ref<T> make(Args&&... args)
{
    return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

// Scope of an autorelease pool: objects autoreleased on this thread while it lives are
// released when it ends. Pools nest per thread.
class AutoreleasePool
{
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;
    // Releases what was autoreleased into this pool so far; the pool stays in place.
    void drain();

private:
    size_t m_depth = 0;
};

} // namespace ns
