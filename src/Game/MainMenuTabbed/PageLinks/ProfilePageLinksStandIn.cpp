// STAND-IN: replaced by the profile page (ProfileMenu), each opener then defined in its page's own file.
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

ns::Ref<VYUIViewController> profileOf(onResourcePtr<CharacterSummary>, bool, std::string const&, UITargetAction<>)
{
    return titledPage("Profile", "Profile");
}
ns::Ref<VYUIViewController> profileOfCommentOwner(onResourcePtr<WallComment>, bool, std::string const&)
{
    return titledPage("Profile", "Profile");
}
} // namespace CommunityPageLinks
