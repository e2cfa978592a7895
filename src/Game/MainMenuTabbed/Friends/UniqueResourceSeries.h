#pragma once
// What every paged list of the community pages does with an incoming page: drop the entries it
// already shows (handle equality: the same object, else equal ids) and keep the others in the
// page's order.

#include "Kernel/Resource/onResourcePtr.h"

#include <algorithm>
#include <vector>

namespace UniqueResourceSeries {

template <typename T>
void filterOutExisting(std::vector<onResourcePtr<T>> const& shown, std::vector<onResourcePtr<T>>& incoming)
{
    auto alreadyShown = [&shown](onResourcePtr<T> const& entry) {
        return std::find(shown.begin(), shown.end(), entry) != shown.end();
    };
    incoming.erase(std::remove_if(incoming.begin(), incoming.end(), alreadyShown), incoming.end());
}

// A handle holding the object the memory cache has for the entry, if any, and the entry's id.
template <typename T> onResourcePtr<T> resolvedInMemory(onResourcePtr<T> const& entry)
{
    onResourcePtr<T> copy = entry;
    copy.getOrLoadFromInMemoryCache();
    return copy;
}

} // namespace UniqueResourceSeries
