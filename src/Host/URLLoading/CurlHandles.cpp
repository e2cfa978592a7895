#include "Host/URLLoading/CurlHandles.h"

#include <curl/curl.h>

namespace ns {

void CurlEasyDeleter::operator()(void* easy) const { curl_easy_cleanup(easy); }

void CurlMultiDeleter::operator()(void* multi) const { curl_multi_cleanup(multi); }

void CurlListDeleter::operator()(curl_slist* list) const { curl_slist_free_all(list); }

bool appendLine(CurlListPtr& list, const char* line)
{
    curl_slist* longer = curl_slist_append(list.get(), line);
    if (!longer)
        return false;
    // The first append makes the list; later ones return the same head.
    (void)list.release();
    list.reset(longer);
    return true;
}

} // namespace ns
