#pragma once
// Holder that keeps a platform object alive: retains it on construction and assignment and
// releases it on destruction. Nil is allowed everywhere and never messaged.
//
// Platform strings are UTF-8 std::string in this port, so onRetainedPtr<NSString> is the one
// specialisation: an immutable, shared text that may be nil (copies share the text as retains
// share the object).

#include "Host/Foundation/Object.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

template <typename T> class onRetainedPtr
{
public:
    onRetainedPtr() = default;
    onRetainedPtr(std::nullptr_t) {}
    onRetainedPtr(T* object) : m_pObject(object)
    {
        if (m_pObject)
            m_pObject->retain();
    }
    onRetainedPtr(onRetainedPtr const& other) : onRetainedPtr(other.m_pObject) {}
    onRetainedPtr(onRetainedPtr&& other) noexcept : m_pObject(std::exchange(other.m_pObject, nullptr)) {}
    ~onRetainedPtr()
    {
        if (m_pObject)
            m_pObject->release();
    }
    onRetainedPtr& operator=(onRetainedPtr const& other) { return *this = other.m_pObject; }
    onRetainedPtr& operator=(onRetainedPtr&& other) noexcept
    {
        std::swap(m_pObject, other.m_pObject);
        return *this;
    }
    onRetainedPtr& operator=(T* object)
    {
        if (object == m_pObject)
            return *this;
        if (object)
            object->retain();
        if (m_pObject)
            m_pObject->release();
        m_pObject = object;
        return *this;
    }

    T* get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    operator T*() const { return m_pObject; }

private:
    T* m_pObject = nullptr;
};

// Tag of the platform string class; never defined (its values are std::string).
class NSString;

template <> class onRetainedPtr<NSString>
{
public:
    onRetainedPtr() = default;
    onRetainedPtr(std::nullptr_t) {}
    onRetainedPtr(std::string text) : mText(std::make_shared<std::string const>(std::move(text))) {}
    onRetainedPtr(char const* text)
    {
        if (text)
            mText = std::make_shared<std::string const>(text);
    }

    // The text, or null for nil.
    std::string const* get() const { return mText.get(); }
    std::string const& operator*() const { return *mText; }
    std::string const* operator->() const { return mText.get(); }
    bool isNil() const { return !mText; }
    explicit operator bool() const { return mText != nullptr; }
    // The text, or the empty string for nil.
    std::string const& str() const
    {
        static std::string const empty;
        return mText ? *mText : empty;
    }

    bool operator==(onRetainedPtr const& other) const
    {
        if (!mText || !other.mText)
            return mText == other.mText;
        return *mText == *other.mText;
    }

private:
    std::shared_ptr<std::string const> mText;
};
