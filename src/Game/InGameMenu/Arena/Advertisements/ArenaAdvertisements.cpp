/*
 * Builds the arena's advertisement pages. The base screen stores the picture name at construction,
 * and loadView later passes it to an AdvertisementView placed in a screen-sized root view. The two
 * concrete screens differ just in the titles, background and picture they hand up.
 */
#include "Game/InGameMenu/Arena/Advertisements/ArenaAdvertisements.h"

#include "Game/InGameMenu/Arena/Advertisements/AdvertisementView.h"
#include "Host/UIKit/Screen.h"

ArenaAdvertisementScreen::ArenaAdvertisementScreen(std::string const& title, std::string const& shortTitle,
                                                   std::string const& background, std::string const& adImageName)
    : VYUIViewController(title, shortTitle, background, true), mAdImageName(adImageName)
{
    // Runs this class's own empty override, because a virtual call made in a constructor does not
    // reach a further derived class.
    refreshData();
}

void ArenaAdvertisementScreen::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    view->addSubview(ns::make<AdvertisementView>(mAdImageName).get());
    setView(view.get());
}

CreateGhostArenaAdvertisement::CreateGhostArenaAdvertisement()
    : ArenaAdvertisementScreen("Create Ghosts!", "Ghosts", "hud_background_arena_ghost.png",
                               "ad_arena_summon_ghost.png")
{}

DuelArenaAdvertisement::DuelArenaAdvertisement()
    : ArenaAdvertisementScreen("Duel Friends!", "Duel", "hud_background_arena_duel.png", "ad_arena_duel_ghosts.png")
{}
