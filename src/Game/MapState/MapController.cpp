/*
 * Passes the first changed touch to the map model as a 2D point: a touch that begins highlights a
 * location, and one that ends activates it only if it was already highlighted.
 */
#include "Game/MapState/MapController.h"

#include "Game/MapState/MapModel.h"

onPointer<MapModel> MapController::findModel() const
{
    // Null without a parent or a model in it; both handlers then drop the touch.
    IGameComponent* parent = getParent();
    return parent ? onPointer<MapModel>(parent->getComponentByType(&MapModel::s_RTTI)) : onPointer<MapModel>();
}

void MapController::onTouchesBegan(InputMessageList const& changed, InputMessageList const&)
{
    if (changed.empty())
        return;
    if (onPointer<MapModel> model = findModel())
        model->highlightLocationUnderPoint(get2DSpaceInput(changed.front()));
}

void MapController::onTouchesEnded(InputMessageList const& changed, InputMessageList const&)
{
    if (changed.empty())
        return;
    if (onPointer<MapModel> model = findModel())
        model->activateLocationUnderPointIfAlreadyHighlighted(get2DSpaceInput(changed.front()));
}
