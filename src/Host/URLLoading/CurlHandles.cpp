#include "Host/URLLoading/CurlHandles.h"

#include "Host/URLLoading/CurlLibrary.h"

namespace ns {

// Handles exist only once the library is open.
void CurlEasyDeleter::operator()(void* easy) const { CurlLibrary::shared()->easy_cleanup(easy); }

void CurlMultiDeleter::operator()(void* multi) const { CurlLibrary::shared()->multi_cleanup(multi); }

void CurlListDeleter::operator()(curl_slist* list) const { CurlLibrary::shared()->slist_free_all(list); }

bool appendLine(CurlListPtr& list, const char* line)
{
    curl_slist* longer = CurlLibrary::shared()->slist_append(list.get(), line);
    if (!longer)
        return false;
    // The first append makes the list; later ones return the same head.
    (void)list.release();
    list.reset(longer);
    return true;
}

} // namespace ns
