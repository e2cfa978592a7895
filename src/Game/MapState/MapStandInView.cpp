// STAND-IN: replaced by the world map.
#include "Game/MapState/MapStandInView.h"

#include "Assets/AssetRepository.h"
#include "Game/InGameMenu/Alchemy/AlchemyStartupView.h"
#include "Game/InGameMenu/MarathonGame/MarathonStartupView.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/MapState/MapDialog.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapZones.h"
#include "Game/MapState/TownMapLocations.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Rendering/vygl.h"
#include "Platform/FrontController.h"

#include <atomic>

ON_IMPLEMENT_RTTI(MapStandInView, IGameComponent);

namespace {

// Shared by all views of the process; atomic, so it can be read on another thread while render
// adds to it.
std::atomic<int> cgFramesDrawn{0};

// Draws a plain rectangle from four corners of three floats each, with z at 0. The box {100, 190,
// 120, 100} gives (100, 190), (220, 190), (100, 290) and (220, 290), in that order.
void fill(MapStandInView::Box const& box, float r, float g, float b)
{
    float vertices[] = {box.x,
                        box.y,
                        0,
                        box.x + box.width,
                        box.y,
                        0,
                        box.x,
                        box.y + box.height,
                        0,
                        box.x + box.width,
                        box.y + box.height,
                        0};
    vyglColor4f(r, g, b, 1.0f);
    vyglRenderQuad(vertices, nullptr, nullptr);
}

// Loaded at once on the game thread: the map's first frame already shows its art.
ns::Ref<Texture2D> picture(char const* file)
{
    // Without a repository the result is null, which draw skips: the picture is left out and the
    // rest of the frame still appears.
    AssetRepository* assets = AssetRepository::Instance();
    if (!assets)
        return nullptr;
    // The asset name is the file name with a prefix, so "map_background.png" is kept as
    // "tex_standin_map_background.png".
    std::string const name = std::string("tex_standin_") + file;
    return assets->_blockAndLoad<Texture2D>(name.c_str(), file).get();
}

void draw(ns::Ref<Texture2D> const& texture, MapStandInView::Box const& box, float dim)
{
    if (!texture)
        return;
    // The factor goes to red, green and blue while alpha stays 1, so 0.5 darkens a picture without
    // making it more transparent.
    vyglColor4f(dim, dim, dim, 1.0f);
    texture->drawInRect(cg::makeRect(box.x, box.y, box.width, box.height));
}

} // namespace

int MapStandInView::framesDrawn() { return cgFramesDrawn.load(); }

// The model is kept as a plain pointer and used without a null test, so it must be given and must
// outlive the view.
MapStandInView::MapStandInView(MapModel* model)
    : mModel(model), mMineScreen(ns::make<MarathonStartupView>()), mSmithScreen(ns::make<SmithingStartupView>()),
      mTowerScreen(ns::make<AlchemyStartupView>())
{}

MapStandInView::~MapStandInView()
{
    // The cast gives null for a missing screen and for one that takes no zone, so only screens
    // that can hold a pointer to mTownZone are reset. This matters when something else keeps a
    // screen alive after the view.
    for (VYUIViewController* screen : {mMineScreen.get(), mSmithScreen.get(), mTowerScreen.get()})
        if (auto* location = dynamic_cast<MapLocationViewExtenstion*>(screen))
            location->setMapZone(nullptr);
}

void MapStandInView::loadArt()
{
    // Set whatever the loads return, so a picture that fails to load is not tried again in every
    // frame.
    mArtLoaded = true;
    mArt.background = picture("map_background.png");
    mArt.mine = picture("map_location_mine_normal.png");
    mArt.smith = picture("map_location_smith_normal.png");
    mArt.tower = picture("map_location_alchemy_normal.png");
    mArt.sign = picture("town_map_location_world.png");
    mArt.town = picture("map_location_crafting_town.png");
    mArt.button = picture("ZozivAzuroMapButton.png");
}

void MapStandInView::renderTown()
{
    float const dim = mModel->areAllLocationsEnabled() ? 1.0f : 0.5f;
    // The plain colour covers the whole screen when the background is missing, so no earlier
    // picture shows through.
    if (mArt.background)
        draw(mArt.background, {0, 0, 320, 480}, 1.0f);
    else
        fill({0, 0, 320, 480}, 0.55f, 0.40f, 0.20f);
    draw(mArt.mine, kMineLocation, dim);
    draw(mArt.smith, kSmithLocation, dim);
    draw(mArt.tower, kTowerLocation, dim);
    draw(mArt.sign, kWorldSignLocation, dim);
    draw(mArt.button, kTownMenuButton, 1.0f);
}

void MapStandInView::render()
{
    // Leaves before loadArt, so without a renderer nothing is loaded, isStill stays false and no
    // frame is counted.
    if (!VyglData::s_UniqueInstance)
        return;
    if (!mArtLoaded)
        loadArt();
    // A named local, so the 2D state object lives until render returns; an unnamed temporary would
    // be gone after this line.
    Setup2DRenderingState portrait(false);
    vyglBlendingSet(kVyglBlendingAlpha);
    vyglBindTexture(0);
    onRetainedPtr<NSString> const& zone = mModel->getZone();
    // Zones are compared by pointer, not by text, so the name must be the very object MapZones
    // holds.
    if (zone.get() == MapZones::TownZone.get()) {
        renderTown();
    } else {
        if (zone.get() == MapZones::ArenaZone.get())
            fill({0, 0, 320, 480}, 0.40f, 0.20f, 0.45f);
        else
            fill({0, 0, 320, 480}, 0.15f, 0.55f, 0.20f);
        float const dim = mModel->areAllLocationsEnabled() ? 1.0f : 0.5f;
        // The plain fills come before the town picture, while texture 0 is still bound; a fill
        // made after a picture could pick up that picture's texture.
        fill(kMenuLocation, 0.10f * dim, 0.20f * dim, 0.90f * dim);
        fill(kDialogLocation, 0.90f * dim, 0.15f * dim, 0.10f * dim);
        if (zone.get() == MapZones::WorldZone.get()) {
            draw(mArt.town, kTownLocation, dim);
        }
    }
    // Leaves no texture and plain white behind, so the last dimmed colour does not carry over into
    // later drawing.
    vyglBindTexture(0);
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    cgFramesDrawn.fetch_add(1);
}

void MapStandInView::openLocationScreen(VYUIViewController* screen, Box const& place)
{
    if (!screen)
        return;
    // The zone and fresh data are given before the screen is shown, since its back button needs
    // the zone to return to the town.
    if (auto* location = dynamic_cast<MapLocationViewExtenstion*>(screen)) {
        location->setMapZone(&mTownZone);
        location->refreshData();
    }
    // The screen grows from the middle of its place: for the mine, {60, 43, 130, 100}, that is
    // (125, 93).
    FrontController::pauseGameAndScaleModalController(screen, ui::Point{place.centreX(), place.centreY()});
}

void MapStandInView::openLocationNamed(onRetainedPtr<NSString> const& location)
{
    // Location names count only in the town zone. In another zone, or with a name that matches
    // none of the three below, nothing opens.
    if (!location || mModel->getZone().get() != MapZones::TownZone.get())
        return;
    if (location == TownMapLocations::MiningDetails)
        openLocationScreen(mMineScreen.get(), kMineLocation);
    else if (location == TownMapLocations::SmithDetails)
        openLocationScreen(mSmithScreen.get(), kSmithLocation);
    else if (location == TownMapLocations::AlchemyDetails)
        openLocationScreen(mTowerScreen.get(), kTowerLocation);
}

bool MapStandInView::nviTick(float dt)
{
    // The loading screen that brings a new map in ticks the map's state once before the state
    // is in the game's tree, and pops the top screen when it hands the map over: a screen
    // opened on that tick would close at once. An activated location waits for the map's own
    // ticks.
    IGameComponent const* state = getParent();
    if (state && state->getParent())
        openLocationNamed(mModel->takeLocationToOpen());
    return IInputController::nviTick(dt);
}

void MapStandInView::onTouchesEnded(InputMessageList const& changed, InputMessageList const& all)
{
    // With the locations disabled the whole map ignores taps, the menu button included. The test
    // for an empty list must come before front() below.
    if (changed.empty() || !mModel->areAllLocationsEnabled())
        return;
    // Only the first of the changed touches counts; other fingers lifted in the same message are
    // ignored.
    onVector2 const point = get2DSpaceInput(changed.front());
    onRetainedPtr<NSString> const& zone = mModel->getZone();
    if (zone.get() == MapZones::TownZone.get()) {
        // The first box that contains the point wins, so the order matters where boxes meet. The
        // mine spans x 60 to 190 and y 43 to 143, the menu button x 170 to 310 and y 4 to 44: a
        // tap at (180, 43.5) is in both and opens the mine.
        if (kMineLocation.contains(point.x, point.y))
            openLocationScreen(mMineScreen.get(), kMineLocation);
        else if (kSmithLocation.contains(point.x, point.y))
            openLocationScreen(mSmithScreen.get(), kSmithLocation);
        else if (kTowerLocation.contains(point.x, point.y))
            openLocationScreen(mTowerScreen.get(), kTowerLocation);
        else if (kWorldSignLocation.contains(point.x, point.y)) {
            mModel->activateZoneLocationNamed(MapZones::WorldZone, nullptr, false);
            FrontController::setMapZone(MapZones::WorldZone);
        } else if (kTownMenuButton.contains(point.x, point.y))
            FrontController::pauseGameAndDisplayMainMenu();
        // Keeps town taps away from the boxes below, which share the same coordinates. A tap at
        // (50, 400) is the sign in the town but the menu place in the other zones.
        return;
    }
    if (kMenuLocation.contains(point.x, point.y))
        FrontController::pauseGameAndDisplayMainMenu();
    else if (kDialogLocation.contains(point.x, point.y))
        showMapDialog();
    else if (zone.get() == MapZones::WorldZone.get() && kTownLocation.contains(point.x, point.y)) {
        mModel->activateZoneLocationNamed(MapZones::TownZone, nullptr, false);
        FrontController::setMapZone(MapZones::TownZone);
    }
}
