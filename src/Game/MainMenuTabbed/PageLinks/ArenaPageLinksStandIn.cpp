// STAND-IN: replaced by the ghost profile (GhostDetailView) and the duel result page (ArenaDuelResultsView), each
// opener then defined in its page's own file.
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

ns::Ref<VYUIViewController> ghostProfile(onResourcePtr<ArenaGhost>) { return titledPage("Ghost Profile", "Ghost"); }
ns::Ref<VYUIViewController> duelResult(onResourcePtr<ArenaDuelResult>, bool, std::string const& title,
                                       std::string const& shortTitle)
{
    return titledPage(title, shortTitle);
}
} // namespace CommunityPageLinks
