// STAND-IN: replaced by the wall, news feed, friendships and search pages, each opener then defined in its page's own
// file.
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"

#include "Game/Menus/VYUIViewController.h"

// A titled empty page, so the links can be followed before the real page exists.
namespace {
ns::Ref<VYUIViewController> titledPage(std::string const& title, std::string const& shortTitle)
{
    return ns::make<VYUIViewController>(title, shortTitle);
}
} // namespace

namespace CommunityPageLinks {

ns::Ref<VYUIViewController> wallOf(onResourcePtr<CharacterSummary>, bool, std::string const&, UITargetAction<>)
{
    return titledPage("Character Wall", "Wall");
}
ns::Ref<VYUIViewController> newsFeedOf(onResourcePtr<CharacterSummary>, bool, std::string const&, UITargetAction<>)
{
    return titledPage("News Feed", "News");
}
ns::Ref<VYUIViewController> friendships(bool, std::string const&, UITargetAction<>)
{
    return titledPage("Friendships", "Friendships");
}
ns::Ref<VYUIViewController> characterSearch() { return titledPage("Search", "Search"); }
} // namespace CommunityPageLinks
