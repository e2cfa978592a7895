// Reads arbitrary bytes as an XML web reply: one object, into an existing object and a page.
#include "ReplyFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    replyfuzz::readReply("application/xml; charset=utf-8", data, size);
    return 0;
}
