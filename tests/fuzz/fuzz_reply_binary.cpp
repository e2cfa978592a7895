// Reads arbitrary bytes as a keyed-binary web reply: one object, into an existing object and a
// page.
#include "ReplyFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    replyfuzz::readReply("application/BinarySdbmKeyedWriter", data, size);
    return 0;
}
