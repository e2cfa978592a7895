/*
 * Decides which page a tap on a ticker item opens and returns its view controller, or null when
 * there is nothing to open. The item's run-time type picks the branch: a news item message opens
 * what its news item refers to, and the unread-count message opens the local player's news feed.
 * Nothing is loaded for a tap, so a news item outside the memory cache opens nothing.
 */
#include "Game/Ticker/TickerItemClick.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/VYUIViewController.h"
#include "Game/Ticker/TickerItem.h"

namespace {

char const* const kBackButtonText = "Tavern";

ns::Ref<VYUIViewController> openNewsItem(TickerItemNewsItem const& item)
{
    NewsItem* news = item.getNewsItem().getOrLoadFromInMemoryCache();
    if (!news)
        return nullptr;
    // The order decides when a news item carries several things: one with both a duel result and a
    // ghost opens the duel result.
    if (news->hasDuelResult())
        return CommunityPageLinks::duelResult(news->getDuelResult(), true, "Duel Result", "Duel");
    if (news->hasGhost())
        return CommunityPageLinks::ghostProfile(news->getGhost());
    if (news->hasComment()) {
        if (news->isOfType(NewsItem::smWallCommentType)) {
            // A comment on the player's own wall opens that wall.
            PlayerAccount* account = AccountRepository::localAccountIfAny();
            if (!account)
                return nullptr;
            onResourcePtr<CharacterSummary> own = account->getCharacterSummary();
            if (!own.getOrLoadFromInMemoryCache())
                return nullptr;
            return CommunityPageLinks::wallOf(own, true, kBackButtonText);
        }
        return CommunityPageLinks::profileOfCommentOwner(news->getComment(), true, kBackButtonText);
    }
    if (news->hasCharacter()) {
        // Reached only without an attached comment; a comment to everyone then leads to the
        // character's wall, any other type to the profile.
        if (news->isOfType(NewsItem::smGlobalCommentType))
            return CommunityPageLinks::wallOf(news->getCharacter(), true, kBackButtonText);
        return CommunityPageLinks::profileOf(news->getCharacter(), true, kBackButtonText);
    }
    return nullptr;
}

} // namespace

namespace TickerItemClick {

// Looks at the type alone, so executeOnClickBehavior can still return null after a true here, for
// instance when no local account exists.
bool hasOnClickBehavior(TickerItem const& item)
{
    return item.GetRTTI()->IsKindOf(&TickerItemNewsItem::s_RTTI) ||
           item.GetRTTI()->IsKindOf(&TickerItemNumNewsFeedItems::s_RTTI);
}

ns::Ref<VYUIViewController> executeOnClickBehavior(TickerItem const& item)
{
    if (item.GetRTTI()->IsKindOf(&TickerItemNewsItem::s_RTTI))
        return openNewsItem(static_cast<TickerItemNewsItem const&>(item));
    if (item.GetRTTI()->IsKindOf(&TickerItemNumNewsFeedItems::s_RTTI)) {
        PlayerAccount* account = AccountRepository::localAccountIfAny();
        if (!account)
            return nullptr;
        return CommunityPageLinks::newsFeedOf(account->getCharacterSummary(), true, kBackButtonText);
    }
    return nullptr;
}

} // namespace TickerItemClick
