#pragma once
// How the community pages open one another. The profile, the arena pages, the walls, the news
// feed, the friends pages and the ticker all open each other, so each names the others here
// instead of including their headers: a page's header stays private to the files that build it,
// and each opener is defined in the file of the page it makes. Every opener answers a new page
// that the caller pushes on its navigation controller (or hands to its owner's click selector).

#include "Game/Menus/CustomUI/UITargetAction.h"
#include "Host/Foundation/Object.h"
#include "Kernel/Resource/onResourcePtr.h"

#include <string>

class ArenaDuelResult;
class ArenaGhost;
class CharacterSummary;
class VYUIViewController;
class WallComment;

namespace CommunityPageLinks {

// The profile page of a character (`ProfileMenu`), with or without the main-menu pair.
ns::Ref<VYUIViewController> profileOf(onResourcePtr<CharacterSummary> character, bool hasBackButton,
                                      std::string const& backButtonText,
                                      UITargetAction<> mainMenuEvent = UITargetAction<>());
// The profile of a wall comment's poster: loads the comment, then the poster's summary.
ns::Ref<VYUIViewController> profileOfCommentOwner(onResourcePtr<WallComment> comment, bool hasBackButton,
                                                  std::string const& backButtonText);
// A ghost's profile (`GhostDetailView`).
ns::Ref<VYUIViewController> ghostProfile(onResourcePtr<ArenaGhost> ghost);
// A duel result page (`ArenaDuelResultsView`).
ns::Ref<VYUIViewController> duelResult(onResourcePtr<ArenaDuelResult> duelResult, bool ghostOnLeft,
                                       std::string const& title, std::string const& shortTitle);
// A character's wall (`WallMenu`).
ns::Ref<VYUIViewController> wallOf(onResourcePtr<CharacterSummary> character, bool hasBackButton,
                                   std::string const& backButtonText,
                                   UITargetAction<> mainMenuEvent = UITargetAction<>());
// A character's news feed (`NewsFeedMenu`).
ns::Ref<VYUIViewController> newsFeedOf(onResourcePtr<CharacterSummary> character, bool hasBackButton,
                                       std::string const& backButtonText,
                                       UITargetAction<> mainMenuEvent = UITargetAction<>());
// The friendships menu (`CommunityMenu`) and the character search (`FriendsSearchView`).
ns::Ref<VYUIViewController> friendships(bool hasBackButton, std::string const& backButtonText,
                                        UITargetAction<> mainMenuEvent = UITargetAction<>());
ns::Ref<VYUIViewController> characterSearch();

} // namespace CommunityPageLinks
