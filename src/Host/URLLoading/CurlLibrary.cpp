#include "Host/URLLoading/CurlLibrary.h"

#include "Host/Foundation/Log.h"

#include <dlfcn.h>

#include <optional>
#include <type_traits>

namespace ns {

namespace {

// libcurl's ABI has kept this name since version 7.16.
constexpr const char* kLibraryName = "libcurl.so.4";

std::optional<CurlLibrary> open()
{
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        ns::logError("url: cannot open %s (%s); no request can be made", kLibraryName, reason ? reason : "?");
        return std::nullopt;
    }
    CurlLibrary library{};
    bool complete = true;
    auto take = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle, name));
        if (!entry) {
            ns::logError("url: %s has no %s; no request can be made", kLibraryName, name);
            complete = false;
        }
    };
    take(library.global_init, "curl_global_init");
    take(library.easy_init, "curl_easy_init");
    take(library.easy_setopt, "curl_easy_setopt");
    take(library.easy_getinfo, "curl_easy_getinfo");
    take(library.easy_cleanup, "curl_easy_cleanup");
    take(library.easy_reset, "curl_easy_reset");
    take(library.easy_strerror, "curl_easy_strerror");
    take(library.slist_append, "curl_slist_append");
    take(library.slist_free_all, "curl_slist_free_all");
    take(library.multi_init, "curl_multi_init");
    take(library.multi_add_handle, "curl_multi_add_handle");
    take(library.multi_remove_handle, "curl_multi_remove_handle");
    take(library.multi_perform, "curl_multi_perform");
    take(library.multi_info_read, "curl_multi_info_read");
    take(library.multi_poll, "curl_multi_poll");
    take(library.multi_wakeup, "curl_multi_wakeup");
    take(library.multi_timeout, "curl_multi_timeout");
    take(library.multi_cleanup, "curl_multi_cleanup");
    // The library stays loaded for the life of the process, like a linked one.
    if (!complete || library.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        if (complete)
            ns::logError("url: %s failed to initialise; no request can be made", kLibraryName);
        return std::nullopt;
    }
    return library;
}

} // namespace

const CurlLibrary* CurlLibrary::shared()
{
    static const std::optional<CurlLibrary> library = open();
    return library ? &*library : nullptr;
}

} // namespace ns
