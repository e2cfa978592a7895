#pragma once
// Counted pointer to an onSmartObject: every non-empty pointer holds one reference, and the
// object is deleted when the last pointer lets it go.

#include "Common/onDeleter.h"
#include "Common/onSmartObject.h"

#include <cstddef>
#include <type_traits>
#include <utility>

template <typename T> class onPointer
{
public:
    onPointer() = default;
    onPointer(std::nullptr_t) {}
    // Takes the object and adds one reference (a fresh object then has a count of 1).
    onPointer(T* object) : m_pObject(object)
    {
        if (m_pObject)
            m_pObject->AddRef();
    }
    onPointer(onPointer const& other) : m_pObject(other.m_pObject), m_Deleter(other.m_Deleter)
    {
        if (m_pObject)
            m_pObject->AddRef();
    }
    onPointer(onPointer&& other) noexcept
        : m_pObject(std::exchange(other.m_pObject, nullptr)), m_Deleter(std::exchange(other.m_Deleter, nullptr))
    {}
    // Converting copy: holds the object when its type records name T's record on the way up,
    // and the object really is a T; otherwise empty.
    template <typename U, typename = std::enable_if_t<!std::is_same_v<std::remove_cv_t<U>, std::remove_cv_t<T>>>>
    onPointer(onPointer<U> const& other)
    {
        U* source = other.get();
        if (!source || !source->GetRTTI()->IsKindOf(&std::remove_cv_t<T>::s_RTTI))
            return;
        // Records may name a parent that is not a C++ base; never cast across such a claim.
        T* target = dynamic_cast<T*>(source);
        if (!target)
            return;
        m_pObject = target;
        m_pObject->AddRef();
    }
    ~onPointer() { reset(); }

    onPointer& operator=(onPointer const& other)
    {
        if (other.m_pObject == m_pObject)
            return *this;
        onPointer copy(other);
        swap(copy);
        return *this;
    }
    onPointer& operator=(onPointer&& other) noexcept
    {
        if (this != &other) {
            onPointer taken(std::move(other));
            swap(taken);
        }
        return *this;
    }
    onPointer& operator=(T* object)
    {
        if (object == m_pObject)
            return *this;
        onPointer fresh(object);
        swap(fresh);
        return *this;
    }

    void reset()
    {
        if (T* object = std::exchange(m_pObject, nullptr))
            object->Release(m_Deleter);
    }
    void swap(onPointer& other) noexcept
    {
        std::swap(m_pObject, other.m_pObject);
        std::swap(m_Deleter, other.m_Deleter);
    }

    T* get() const { return m_pObject; }
    T* GetRawPointer() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    T* operator->() const { return m_pObject; }
    bool isNull() const { return m_pObject == nullptr; }
    explicit operator bool() const { return m_pObject != nullptr; }

    template <typename U> bool operator==(onPointer<U> const& other) const { return m_pObject == other.get(); }
    bool operator==(std::nullptr_t) const { return m_pObject == nullptr; }

private:
    T* m_pObject = nullptr;
    onDeleter* m_Deleter = nullptr;
};

// Checked conversion of a borrowed object: the object as a T when its records name T's record
// and it really is a T, else null.
template <typename T, typename U> T* onCheckedCast(U* object)
{
    if (!object || !object->GetRTTI()->IsKindOf(&std::remove_cv_t<T>::s_RTTI))
        return nullptr;
    return dynamic_cast<T*>(object);
}
