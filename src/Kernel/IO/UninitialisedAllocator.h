#pragma once
// A standard allocator whose elements are left uninitialised on resize (for bytes about to be
// overwritten).

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

template <typename T> struct UninitialisedAllocator : std::allocator<T>
{
    template <typename U> struct rebind
    {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(UninitialisedAllocator<U> const&) noexcept {}
    template <typename U> void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args> void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};
