#pragma once
// What tapping a ticker item opens (a row of the Tavern): the duel result, ghost, wall or
// profile that a news item names, or the player's news feed for the unread-count item. The
// screens are made through the community page openers; the caller pushes the answer. Null
// when the item opens nothing (its news item has left the memory cache, no local account).

#include "Host/Foundation/Object.h"

class TickerItem;
class VYUIViewController;

namespace TickerItemClick {

bool hasOnClickBehavior(TickerItem const& item);
ns::Ref<VYUIViewController> executeOnClickBehavior(TickerItem const& item);

} // namespace TickerItemClick
