#pragma once
// The libcurl entry points the URL loader uses, taken from the library when the first transfer
// starts. The process does not link libcurl: loading it (and the TLS, LDAP and Kerberos
// libraries it pulls in) at launch costs megabytes of resident memory and start-up time in runs
// that never talk to the service.

#include <curl/curl.h>

namespace ns {

struct CurlLibrary
{
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_setopt) multi_setopt;
    decltype(&::curl_multi_socket_action) multi_socket_action;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_url) url;
    decltype(&::curl_url_set) url_set;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_free) free;

    // The library, opened and globally initialised on the first call (thread-safe); null, with
    // the reason logged once, when it cannot be opened.
    static const CurlLibrary* shared();
};

} // namespace ns
