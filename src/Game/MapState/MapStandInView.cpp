// STAND-IN: replaced by the world map.
#include "Game/MapState/MapStandInView.h"

#include "Game/MapState/MapDialog.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapZones.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/Rendering/vygl.h"
#include "Platform/FrontController.h"

#include <atomic>

ON_IMPLEMENT_RTTI(MapStandInView, IGameComponent);

namespace {

std::atomic<int> cgFramesDrawn{0};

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

} // namespace

int MapStandInView::framesDrawn() { return cgFramesDrawn.load(); }

void MapStandInView::render()
{
    if (!VyglData::s_UniqueInstance)
        return;
    Setup2DRenderingState portrait(false);
    vyglBindTexture(0);
    onRetainedPtr<NSString> const& zone = mModel->getZone();
    if (zone.get() == MapZones::TownZone.get())
        fill({0, 0, 320, 480}, 0.55f, 0.40f, 0.20f);
    else if (zone.get() == MapZones::ArenaZone.get())
        fill({0, 0, 320, 480}, 0.40f, 0.20f, 0.45f);
    else
        fill({0, 0, 320, 480}, 0.15f, 0.55f, 0.20f);
    float const dim = mModel->areAllLocationsEnabled() ? 1.0f : 0.5f;
    fill(kMenuLocation, 0.10f * dim, 0.20f * dim, 0.90f * dim);
    fill(kDialogLocation, 0.90f * dim, 0.15f * dim, 0.10f * dim);
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    cgFramesDrawn.fetch_add(1);
}

void MapStandInView::onTouchesEnded(InputMessageList const& changed, InputMessageList const& all)
{
    if (changed.empty() || !mModel->areAllLocationsEnabled())
        return;
    onVector2 const point = get2DSpaceInput(changed.front());
    if (kMenuLocation.contains(point.x, point.y))
        FrontController::pauseGameAndDisplayMainMenu();
    else if (kDialogLocation.contains(point.x, point.y))
        showMapDialog();
}
