// The main menu hub's column of buttons and the profile's tables: which buttons, in which order
// and where, and which friendship button a relationship status gives.

#include "unit/GameModes/Menus/MenuPagesTestSupport.h"

#include "Game/MainMenu/Profile/ProfileMenu.h"
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"
#include "Host/UIKit/Button.h"

using namespace menutest;

namespace {

using Hub = MainMenuHubViewController;
using Strings = std::vector<std::string>;

TEST(MainMenuHub, FiveButtonsWithoutAGameAndCurrentGameFirstWithOne)
{
    // The flag says whether there is a current game, the number is the unread count. A count of
    // zero leaves the plain "News Feed" title.
    EXPECT_EQ(Hub::buttonTitles(false, 0),
              (Strings{"News Feed", "Profile", "Friendships", "Character Search", "Help"}));
    EXPECT_EQ(Hub::buttonTitles(true, 0),
              (Strings{"Current Game", "News Feed", "Profile", "Friendships", "Character Search", "Help"}));
}

TEST(MainMenuHub, TheNewsButtonCountsUnreadItems)
{
    EXPECT_EQ(Hub::newsFeedTitle(0), "News Feed");
    EXPECT_EQ(Hub::newsFeedTitle(3), "News Feed (3 Unread)");
    // Index 1, because with a game "Current Game" takes index 0 and moves the rest down by one.
    EXPECT_EQ(Hub::buttonTitles(true, 12)[1], "News Feed (12 Unread)");
}

TEST(MainMenuHub, ButtonsStand45PointsApartFromY87)
{
    // The top edge is 87 + 45 * index, so index 5 gives 87 + 225 = 312. With a height of 30,
    // neighbouring buttons have 15 points between them.
    EXPECT_EQ(Hub::buttonFrame(0), ui::Rect(10, 87, 300, 30));
    EXPECT_EQ(Hub::buttonFrame(1), ui::Rect(10, 132, 300, 30));
    EXPECT_EQ(Hub::buttonFrame(4), ui::Rect(10, 267, 300, 30)); // "Help" without a game
    EXPECT_EQ(Hub::buttonFrame(5), ui::Rect(10, 312, 300, 30)); // "Help" with one
}

class MainMenuHubView : public MenuPagesTest
{};

TEST_F(MainMenuHubView, BuildsTheColumnItDescribes)
{
    ns::Ref<Hub> hub = Hub::create(nullptr);
    // Asking for the view makes the controller build it; the buttons are inspected only after
    // that.
    hub->view();
    ASSERT_EQ(hub->buttons().size(), 5u);
    Strings titles;
    for (std::size_t i = 0; i < hub->buttons().size(); ++i) {
        titles.push_back(hub->buttons()[i]->currentTitle());
        // Frames and titles are compared with the static functions tested above, so the built
        // column cannot drift from what they describe.
        EXPECT_EQ(hub->buttons()[i]->frame(), Hub::buttonFrame(int(i)));
    }
    EXPECT_EQ(titles, Hub::buttonTitles(false, 0));
    EXPECT_EQ(hub->title(), "Main Menu");
    EXPECT_TRUE(hub->forbidBackwardsNavigation());
    EXPECT_TRUE(hub->actsAsDrillDownRoot());
    EXPECT_EQ(hub->backgroundImageName(), "BlueForestMenuBackground.png");
}

TEST(ProfileTables, RelationshipStatusChoosesTheFriendshipButton)
{
    using Action = ProfileMenu::FriendshipAction;
    struct Case
    {
        int status;
        ProfileMenu::FriendshipButton expected;
    };
    // Statuses 0, 1 and 2 each have their own button. The others tried, including the negative and
    // the out of range one, share the pending button, whose last field is false even though its
    // action is still Accept.
    Case const cases[] = {
        {0, {"Delete Friend", Action::Delete, true}},
        {1, {"Add Friend", Action::Add, true}},
        {2, {"Accept Friendship", Action::Accept, true}},
        {3, {"Friendship Pending", Action::Accept, false}},
        {-1, {"Friendship Pending", Action::Accept, false}}, // no answer yet
        {99, {"Friendship Pending", Action::Accept, false}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(ProfileMenu::friendshipButtonFor(c.status), c.expected) << c.status;
}

TEST(ProfileTables, OtherPlayersPagesHaveNoInventoryRow)
{
    EXPECT_EQ(ProfileMenu::submenuLabels(true), (Strings{"Level Details", "Wall", "Current Ghost", "Inventory"}));
    // Inventory is the last row, so leaving it out does not shift the positions of the other
    // three.
    EXPECT_EQ(ProfileMenu::submenuLabels(false), (Strings{"Level Details", "Wall", "Current Ghost"}));
}

} // namespace
