// Restores the board view's effects of a game in progress from arbitrary keyed-binary bytes, as
// a saved game is read after a relaunch (the timestopper's, dreameater's and strategist's
// effects among them), then reads a block carrying a dissolve, and plays a second of the game:
// whatever the bytes say, nothing touches bad memory and every effect left is one the view can
// tick.
#include "Game/Block/BlockInstance.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameModePolicySets.h"
#include "Game/BlockGame/Policies/WithWorldGravityOrientationPolicy.h"
#include "Game/BlockGame/View/BlockGameBoardView.h"
#include "Game/GameParameters/GameParametersRepository.h"
#include "GameComponent/ComponentContainer.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"

#include <cstddef>
#include <cstdint>

namespace {

class QuietTurnPolicy : public ITurnPolicy
{
public:
    using ITurnPolicy::ITurnPolicy;
};

class FuzzView : public BlockGameBoardView
{
public:
    FuzzView() : BlockGameBoardView(onVector2(15.0f, 79.0f), 46, 2, false, onVector2(0.0f, 0.0f), {}, false) {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool const ready = [] {
        BlockSetRepository::Initialize();
        GameParametersRepository::Initialize();
        WithWorldGravityOrientationPolicy::setUsesDeviceAccelerometer(false);
        return true;
    }();
    (void)ready;
    static Statistics::Game stats;
    BlockGameModeSet set = makeMinePolicySet(
        stats, nullptr, [](IScorePolicy* score) { return onPointer<ITurnPolicy>(new QuietTurnPolicy(score)); },
        MineSettings{});
    onPointer<ComponentContainer> container(new ComponentContainer());
    onPointer<FuzzView> view(new FuzzView());
    container->addComponent(onPointer<IGameComponent>(view));
    onPointer<BlockGameModel> model = set.makeModel(nullptr);
    container->addComponent(onPointer<IGameComponent>(model));
    container->tick(0.001f);

    // The first half of the bytes as the view's saved effects, the rest as one saved block.
    size_t const half = size / 2;
    {
        onPointer<BinarySource> source(new BinaryMemorySource(reinterpret_cast<char const*>(data), unsigned(half)));
        onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
        view->serialize(reader.get());
    }
    {
        onPointer<BinarySource> source(
            new BinaryMemorySource(reinterpret_cast<char const*>(data + half), unsigned(size - half)));
        onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
        set.data->getBlockAtLocation(2, 8).serialize(reader.get());
        // Its popping behaviour is asked to start as the view would when its pop begins.
        view->onBlockStartPopping(onVector2(2.0f, 8.0f), 1.0f);
    }
    for (int frame = 0; frame < 60; ++frame)
        container->tick(1.0f / 60.0f);
    return 0;
}
