#pragma once
// Shared set-up of the class-power rules tests: the catalogue and the tuning records as the game
// has them at launch, boards drawn as pictures with every class block, the step's matches found
// by the engine itself, a buff that records what its container does with it, and round trips of
// buff containers through the keyed saved form.

#include "Game/Block/BlockBuffs/BuffContainer.h"
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"
#include "Game/Block/BlockInstanceDescriptor.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"
#include "Game/BlockGame/IBlockGameDataListener.h"
#include "Game/GameParameters/GameParametersRepository.h"
#include "unit/Blocks/BlocksTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cptest {

constexpr unsigned int kFire = 0, kWater = 1, kEarth = 2, kWind = 3, kShadow = 4, kEmpty = 5, kSorcerer = 6,
                       kStrategist = 7, kIllusionist = 8, kDreameater = 9, kAlchemist = 10, kTimestopper = 11,
                       kIron = 17;

// '.' empty, F W E N S the resources, O sorcerer, G strategist, L illusionist, D dreameater,
// A alchemist, T timestopper, I iron.
inline onPointer<BlockData const> typeFor(char c)
{
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    std::string const letters = "FWENS.OGLDAT";
    std::size_t const at = letters.find(c);
    if (c == 'I')
        return catalogue->getBlockWithID(kIron);
    return at == std::string::npos ? catalogue->getEmptyBlock() : catalogue->getBlockWithID(unsigned(at));
}

class ClassPowersTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        GameParametersRepository::Initialize();
        data = newMiningBoard();
    }
    void TearDown() override
    {
        GameParametersRepository::Shutdown();
        CatalogueTest::TearDown();
    }

    // Places the picture (rows top to bottom) with Movable blocks; missing cells are empty.
    void draw(std::vector<std::string> const& rows)
    {
        for (int y = 0; y < data->getNumBoardRows(); ++y)
            for (int x = 0; x < data->getNumBoardColumns(); ++x) {
                char const c = y < int(rows.size()) && x < int(rows[std::size_t(y)].size())
                                   ? rows[std::size_t(y)][std::size_t(x)]
                                   : '.';
                data->setBlockTypeAtLocation(x, y, typeFor(c));
            }
    }

    onPointer<BlockGameData> data;
};

// Cells of a behaviour's affected list, in order.
inline std::vector<std::pair<unsigned, unsigned>> cellsOf(std::vector<BlockInstanceDescriptor> const& list)
{
    std::vector<std::pair<unsigned, unsigned>> cells;
    for (BlockInstanceDescriptor const& d : list)
        cells.emplace_back(d.mColumn, d.mRow);
    return cells;
}

// Every value sent under one key.
class ValueRecorder : public IBlockGameDataListener
{
public:
    void onValueChanged(onSdbmHashedString const&, float oldValue, float newValue) override
    {
        changes.emplace_back(oldValue, newValue);
    }
    std::vector<std::pair<float, float>> changes;
};

// A buff that logs each call its container makes ("tag:call") and expires when told to.
class RecordingBuff : public IBlockGameBuff
{
public:
    RecordingBuff(std::vector<std::string>* log, std::string tag) : mLog(log), mTag(std::move(tag)) {}
    void renderBefore(onPointer<BlockGameView>, int, int) override { note("before"); }
    void renderAfter(onPointer<BlockGameView>, int, int) override { note("after"); }
    bool applyOnBlockPopped(onPointer<BlockGameData>, BlockInstanceDescriptor&, MatchedBlocks&) override
    {
        note("pop");
        return true;
    }
    bool tick(float, onPointer<BlockGameData>, int, int) override
    {
        note("tick");
        return expireNow;
    }
    void serialize(ISerializer*) override {}
    void onBuffReapplied(onPointer<BlockGameData>, int, int) override { note("reapplied"); }
    void onActivated(onPointer<BlockGameData>, int, int) override { note("activated"); }
    void onDeactivated(onPointer<BlockGameData>, int, int) override { note("deactivated"); }
    IBlockGameBuff* clone() const override { return new RecordingBuff(mLog, mTag + "'"); }

    bool expireNow = false;

private:
    void note(char const* call) { mLog->push_back(mTag + ":" + call); }
    std::vector<std::string>* mLog;
    std::string mTag;
};

// A second class of recording buff (the container keeps one buff per class).
class OtherRecordingBuff : public RecordingBuff
{
public:
    ON_DECLARE_RTTI
    using RecordingBuff::RecordingBuff;
};

// A board view that records effects and sprite refreshes.
class EffectRecordingView : public BlockGameView
{
public:
    void addEffectComponent(onPointer<IGameComponent> effect, EParticleLayer layer) override
    {
        effects.emplace_back(effect, layer);
    }
    void onBlockStateChanged(int column, int row, bool reset) override { refreshed.push_back({column, row, reset}); }

    struct Refresh
    {
        int column, row;
        bool reset;
    };
    std::vector<std::pair<onPointer<IGameComponent>, EParticleLayer>> effects;
    std::vector<Refresh> refreshed;
};

// The container written in its keyed saved form and read back into a fresh container.
inline BuffContainer roundTrip(BuffContainer& container)
{
    std::string const bytes = keyed::bytesOf([&](ISerializer* s) { container.serialize(s); });
    BuffContainer restored;
    restored.serialize(keyed::readerOf(bytes).get());
    return restored;
}

} // namespace cptest
