/*
 * Delivers touches to the live controllers and maps touch locations into the 2D drawing space.
 * Constructor and destructor keep the shared list up to date, and the three public broadcasts
 * differ only in the handler they pass to the common loop. The mapping takes its orientation from
 * a replaceable query held in an atomic, so the query can be set on one thread and read on
 * another.
 */
#include "Input/IInputController.h"

#include <algorithm>
#include <atomic>

ON_IMPLEMENT_RTTI(IInputController, IGameComponent);

namespace {

std::atomic<IInputController::LandscapeQuery> cgLandscapeQuery{nullptr};

template <typename Method>
void broadcast(std::vector<IInputController*>& controllers, Method method, InputMessageList const& changed,
               InputMessageList const& all)
{
    // By index over the live list: a handler that destroys a controller must not leave a
    // dangling pointer in a copy.
    for (std::size_t i = 0; i < controllers.size(); ++i)
        (controllers[i]->*method)(changed, all);
}

} // namespace

std::vector<IInputController*>& IInputController::activeControllers()
{
    // Built on first use, so a controller with static storage can register whatever the
    // initialisation order, and the list outlives it.
    static std::vector<IInputController*> sActiveControllers;
    return sActiveControllers;
}

IInputController::IInputController() { activeControllers().push_back(this); }

IInputController::~IInputController()
{
    std::vector<IInputController*>& controllers = activeControllers();
    auto const found = std::find(controllers.begin(), controllers.end(), this);
    if (found != controllers.end())
        controllers.erase(found);
}

void IInputController::broadcastTouchesBegan(InputMessageList const& changed, InputMessageList const& all)
{
    broadcast(activeControllers(), &IInputController::onTouchesBegan, changed, all);
}

void IInputController::broadcastTouchesMoved(InputMessageList const& changed, InputMessageList const& all)
{
    broadcast(activeControllers(), &IInputController::onTouchesMoved, changed, all);
}

void IInputController::broadcastTouchesEnded(InputMessageList const& changed, InputMessageList const& all)
{
    broadcast(activeControllers(), &IInputController::onTouchesEnded, changed, all);
}

bool IInputController::areAnyActive() { return !activeControllers().empty(); }

onVector2 IInputController::get2DSpaceInput(InputMessage const& message) const
{
    // Loaded once, so the null test and the call use the same pointer even if the query is
    // replaced in between.
    LandscapeQuery const query = cgLandscapeQuery.load(std::memory_order_acquire);
    return get2DSpaceInput(message, query ? query() : false);
}

onVector2 IInputController::get2DSpaceInput(InputMessage const& message, bool landscape)
{
    if (!landscape)
        return {message.mX, message.mY};
    // With H = 460 a touch at (100, 50) gives x' = 480 - 410 = 70 and y' = 320 - 100 = 220.
    return {480.0f - (message.mViewHeight - message.mY), 320.0f - message.mX};
}

void IInputController::setLandscapeQuery(LandscapeQuery query)
{
    cgLandscapeQuery.store(query, std::memory_order_release);
}
