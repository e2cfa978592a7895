// Restores a block game in progress from arbitrary keyed-binary bytes, as a saved game is read
// after a relaunch, then plays a second of it: whatever the bytes say, the game has a state,
// every cell has a type, every block and cell holds only intact buffs, one of each class, and
// nothing touches bad memory. The class powers are wired as in the Mine, so restored buffs (chain
// lengths, no-fall zones with the buffs they hand out, type changes, multiplier scales) run.
#include "Game/Block/BlockBuffs/BuffContainer.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameModePolicySets.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Policies/WithWorldGravityOrientationPolicy.h"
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

// Non-empty, intact buffs, at most one of each class.
bool soundBuffs(BuffContainer const& buffs)
{
    for (unsigned int i = 0; i < buffs.getNumBuffs(); ++i) {
        onPointer<IBlockGameBuff> buff = buffs.getBuff(i);
        if (!buff || !buff->isIntact())
            return false;
        for (unsigned int j = 0; j < i; ++j)
            if (buffs.getBuff(j)->GetRTTI() == buff->GetRTTI())
                return false;
    }
    return true;
}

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
    container->addComponent(onPointer<IGameComponent>(new BlockGameScrollableView()));
    onPointer<BlockGameModel> model = set.makeModel(nullptr);
    container->addComponent(onPointer<IGameComponent>(model));
    model->setIsStartingInProgressGame(true);
    container->tick(0.001f);

    onPointer<BinarySource> source(new BinaryMemorySource(reinterpret_cast<char const*>(data), unsigned(size)));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
    container->serialize(reader.get());
    if (!model->getCurrentState())
        __builtin_trap();
    {
        onPointer<BlockGameData> restored = model->getBlockGameData();
        for (int x = 0; x < restored->getNumBoardColumns(); ++x)
            for (int y = 0; y < restored->getNumBoardRows(); ++y)
                if (!soundBuffs(restored->getCellAtLocation(x, y).getBuffs()) ||
                    !soundBuffs(restored->getBlockAtLocation(x, y).getBuffs()))
                    __builtin_trap();
    }
    for (int frame = 0; frame < 60; ++frame)
        container->tick(1.0f / 60.0f);
    onPointer<BlockGameData> board = model->getBlockGameData();
    for (int x = 0; x < board->getNumBoardColumns(); ++x)
        for (int y = 0; y < board->getNumBoardRows(); ++y)
            if (!board->getBlockTypeAtLocation(x, y))
                __builtin_trap();
    return 0;
}
