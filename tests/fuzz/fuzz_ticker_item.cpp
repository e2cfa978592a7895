// Reads arbitrary bytes as a stored ticker item of each kind (keyed binary and XML), through the
// types' factories as a restore would.
#include "Game/Arena/NewsItem/NewsItemRepository.h"
#include "Game/Ticker/TickerItem.h"
#include "Kernel/Resource/IResourceRepository.h"
#include "Kernel/Resource/ResourceCache.h"
#include "Kernel/Resource/ResourceIdRepository.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ResourceCache::Instance()) {
        ResourceCache::Initialize();
        ResourceIdRepository::Initialize();
    }
    std::vector<uint8_t> body(data, data + size);
    for (char const* contentType : {"application/BinarySdbmKeyedWriter", "application/xml"}) {
        for (onRTTI const* type : {&TickerItemNewsItem::s_RTTI, &TickerItemNumNewsFeedItems::s_RTTI}) {
            onPointer<ISerializer> reader =
                IResourceRepository::createReaderFromContentType(onRetainedPtr<NSString>(contentType), body);
            if (!reader)
                continue;
            onPointer<TickerItem> item(static_cast<TickerItem*>(type->DeserializeObject(reader.get())));
            if (!item)
                __builtin_trap();
            // Whatever was read makes a message.
            (void)item->getConcatenatedMessage();
        }
    }
    return 0;
}
