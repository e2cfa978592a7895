#pragma once
// Owners of libcurl handles: each handle is cleaned up when its owner goes, so no path has to
// remember it. libcurl's easy and multi handles are both untyped (void), hence one deleter
// each. The header leaves libcurl itself out.

#include <memory>

struct curl_slist;

namespace ns {

struct CurlEasyDeleter
{
    void operator()(void* easy) const;
};

struct CurlMultiDeleter
{
    void operator()(void* multi) const;
};

struct CurlListDeleter
{
    void operator()(curl_slist* list) const;
};

using CurlEasyPtr = std::unique_ptr<void, CurlEasyDeleter>;
using CurlMultiPtr = std::unique_ptr<void, CurlMultiDeleter>;
using CurlListPtr = std::unique_ptr<curl_slist, CurlListDeleter>;

// Appends a copy of `line` to `list`; false (the list unchanged) when libcurl cannot.
bool appendLine(CurlListPtr& list, const char* line);

} // namespace ns
