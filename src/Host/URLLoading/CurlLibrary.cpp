#include "Host/URLLoading/CurlLibrary.h"

#include "Host/Foundation/DynamicLibrary.h"
#include "Host/Foundation/Log.h"

#include <optional>
#include <string>

namespace ns {

namespace {

// libcurl's ABI has kept these names since version 7.16. The GnuTLS build first: its
// dependencies load GnuTLS in any case, and with it as the TLS library the process leaves
// OpenSSL's configuration and providers unloaded (about 1 MB less resident than the OpenSSL
// build, same API). The OpenSSL build where only it is installed.
constexpr const char* kLibraryNames[] = {"libcurl-gnutls.so.4", "libcurl.so.4"};

// The entry points of one build, or nothing when it is missing or lacks one of them (the
// reason is then appended to `problems`).
std::optional<CurlLibrary> takeFrom(const char* name, std::string& problems)
{
    DynamicLibrary file(name);
    CurlLibrary library{};
    file.take(library.global_init, "curl_global_init");
    file.take(library.easy_init, "curl_easy_init");
    file.take(library.easy_setopt, "curl_easy_setopt");
    file.take(library.easy_getinfo, "curl_easy_getinfo");
    file.take(library.easy_cleanup, "curl_easy_cleanup");
    file.take(library.easy_strerror, "curl_easy_strerror");
    file.take(library.slist_append, "curl_slist_append");
    file.take(library.slist_free_all, "curl_slist_free_all");
    file.take(library.multi_init, "curl_multi_init");
    file.take(library.multi_add_handle, "curl_multi_add_handle");
    file.take(library.multi_remove_handle, "curl_multi_remove_handle");
    file.take(library.multi_setopt, "curl_multi_setopt");
    file.take(library.multi_socket_action, "curl_multi_socket_action");
    file.take(library.multi_info_read, "curl_multi_info_read");
    file.take(library.multi_cleanup, "curl_multi_cleanup");
    file.take(library.url, "curl_url");
    file.take(library.url_set, "curl_url_set");
    file.take(library.url_get, "curl_url_get");
    file.take(library.url_cleanup, "curl_url_cleanup");
    file.take(library.free, "curl_free");
    if (file.usable())
        return library;
    problems += (problems.empty() ? "" : "; ") + file.problem();
    return std::nullopt;
}

std::optional<CurlLibrary> open()
{
    std::string problems;
    for (const char* name : kLibraryNames) {
        std::optional<CurlLibrary> library = takeFrom(name, problems);
        if (!library)
            continue;
        if (library->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            ns::logError("url: %s failed to initialise; no request can be made", name);
            return std::nullopt;
        }
        return library;
    }
    ns::logError("url: %s; no request can be made", problems.c_str());
    return std::nullopt;
}

} // namespace

const CurlLibrary* CurlLibrary::shared()
{
    static const std::optional<CurlLibrary> library = open();
    return library ? &*library : nullptr;
}

} // namespace ns
