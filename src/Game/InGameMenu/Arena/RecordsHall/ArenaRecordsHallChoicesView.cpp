/*
 * Builds a menu page of three stacked buttons, the first with an animated glow behind it. The
 * first two handlers push the same leaderboard class and differ only in titles and type, which
 * decides the list it requests. The third pushes the player's own records. Each press makes a new
 * page, so its data is requested afresh rather than kept here.
 */
#include "Game/InGameMenu/Arena/RecordsHall/ArenaRecordsHallChoicesView.h"

#include "Game/InGameMenu/Arena/MyRecords/MyRecordsView.h"
#include "Game/InGameMenu/Arena/RecordsHall/ArenaLeaderBoardView.h"
#include "Game/Menus/CustomUI/UILayoutHelper.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ViewAnimation.h"

ArenaRecordsHallChoicesView::ArenaRecordsHallChoicesView()
    : VYUIViewController("Records Hall", "Hall", kBackground, false)
{
    setActsAsDrillDownRoot(true);
}

void ArenaRecordsHallChoicesView::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    float const bw = float(skin->standardButtonWidth());
    float const bh = float(skin->standardButtonHeight());
    UILayoutHelper layout(72, 10, 320);
    ui::Rect const first = layout.nextRectCentered(0, bw, bh, true);
    ui::Rect const second = layout.nextRectCentered(20, bw, bh, true);
    ui::Rect const third = layout.nextRectCentered(20, bw, bh, true);

    auto glow = ns::make<ui::ImageView>(ui::Image::imageNamed(kGlow));
    // Reaches 10 points beyond the button on every side: a 200 by 40 button at (60, 72) gets a 220
    // by 60 glow at (50, 62).
    glow->setFrame(ui::Rect(first.x() - 10, first.y() - 10, bw + 20, bh + 20));
    // The starting value has to be set before begin(), so that only the change to 1 further down
    // is animated.
    glow->setAlpha(0);
    ui::ViewAnimation::begin();
    ui::ViewAnimation::setDuration(1.0);
    ui::ViewAnimation::setRepeatAutoreverses(true);
    // One second up and one second back make about two seconds a cycle, so 100000 cycles last over
    // two days: in practice the glow pulses for as long as the page is open.
    ui::ViewAnimation::setRepeatCount(100000);
    glow->setAlpha(1);
    ui::ViewAnimation::commit();
    // Added before the buttons so that it lies beneath them.
    view->addSubview(glow.get());

    ns::Ref<ui::Button> world = skin->skinnedButton(
        first, "World Leaderboard", this, [this](ui::Control* sender) { onWorldLeaderboardsPressed(sender); });
    view->addSubview(world.get());
    // Keeps the button above the glow, which overlaps its whole area.
    view->bringSubviewToFront(world.get());
    ns::Ref<ui::Button> friends = skin->skinnedButton(
        second, "Friends Leaderboard", this, [this](ui::Control* sender) { onFriendsLeaderboardsPressed(sender); });
    view->addSubview(friends.get());
    ns::Ref<ui::Button> records =
        skin->skinnedButton(third, "My Records", this, [this](ui::Control* sender) { onMyRecordsPressed(sender); });
    view->addSubview(records.get());
    // The handler is already attached, so enabling the button through myRecordsButton() is all it
    // takes to make it work; nothing in this class does so.
    records->setEnabled(false);

    // Plain pointers for the accessors: the view tree keeps these objects alive, so they are good
    // only as long as the page's view exists.
    mGlow = glow.get();
    mWorldButton = world.get();
    mFriendsButton = friends.get();
    mMyRecordsButton = records.get();
    setView(view.get());
}

void ArenaRecordsHallChoicesView::onWorldLeaderboardsPressed(ui::Control*)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(
            ns::make<ArenaLeaderBoardView>("World Leaderboard", "Leaderboard", ArenaLeaderBoardView::World).get(),
            true);
}

// The Friends type makes the pushed page call loadFriendsGhosts instead of loadTopGhosts; both
// kinds share the short title "Leaderboard".
void ArenaRecordsHallChoicesView::onFriendsLeaderboardsPressed(ui::Control*)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(
            ns::make<ArenaLeaderBoardView>("Friends Leaderboard", "Leaderboard", ArenaLeaderBoardView::Friends).get(),
            true);
}

void ArenaRecordsHallChoicesView::onMyRecordsPressed(ui::Control*)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(ns::make<MyRecordsView>().get(), true);
}
