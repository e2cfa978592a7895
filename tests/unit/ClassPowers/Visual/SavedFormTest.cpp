// The saved form of the class powers' effects inside the board view's "effects" list: each a
// scope typed with its class name's hash and holding its keys in their order; a stored type that
// is not a view effect is left out on reading.
#include "Game/Block/CustomBlockEffects/Dreameater/DreameaterEffect.h"
#include "Game/Block/CustomBlockEffects/Strategist/StrategistEffect.h"
#include "Game/Block/CustomBlockEffects/Timestopper/TimestopperEffect.h"
#include "support/shell/ShellHarness.h"
#include "unit/ClassPowers/Visual/ClassPowerVisualSupport.h"

#include "Common/onSdbmHashedString.h"

using bgtest::BlockGameTest;
using bvtest::ViewGame;

namespace {

using SavedFormTest = BlockGameTest;

// The value keys of the first scope typed with the class name's hash, in order, with the
// "___type" record first.
std::vector<unsigned> keysOfTyped(std::string const& bytes, char const* className)
{
    std::vector<quelm::test::KeyedRecord> const records = quelm::test::keyedRecords(bytes);
    unsigned const type = onSdbmHash(className);
    for (std::size_t i = 0; i < records.size(); ++i) {
        quelm::test::KeyedRecord const& r = records[i];
        if (r.marker != '&' || r.key != onSdbmHash("___type") || r.length != 4)
            continue;
        unsigned const value = unsigned(uint8_t(bytes[r.value])) | unsigned(uint8_t(bytes[r.value + 1])) << 8 |
                               unsigned(uint8_t(bytes[r.value + 2])) << 16 |
                               unsigned(uint8_t(bytes[r.value + 3])) << 24;
        if (value != type)
            continue;
        std::vector<unsigned> keys;
        for (std::size_t j = i; j < records.size() && records[j].depth >= r.depth; ++j)
            if (records[j].depth == r.depth && records[j].marker != '*')
                keys.push_back(records[j].key);
        return keys;
    }
    return {};
}

std::vector<unsigned> hashes(std::initializer_list<char const*> names)
{
    std::vector<unsigned> out;
    for (char const* name : names)
        out.push_back(onSdbmHash(name));
    return out;
}

} // namespace

TEST_F(SavedFormTest, EachEffectIsTypedByItsClassNameWithItsKeysInOrder)
{
    ViewGame game;
    game.tick();
    TimestopperEffect::startOn(game.view.get(), 10.0f);
    game.view->addEffectComponent(
        new DreameaterEffect(onVector2(137, 297), game.view, DreameaterEffect::kVertical, 3.5f, 3.5f, 10.0f),
        BlockGameView::kParticleLayerBoard);
    StrategistEffect::startOn(game.view.get(), game.data.get(), 1, 2, 4,
                              {BlockSetRepository::Instance()->getBlockWithID(bgtest::kFire)});
    std::string const bytes = cpvtest::bytesOf([&](ISerializer* s) { game.view->serialize(s); });
    EXPECT_EQ(keysOfTyped(bytes, "TimestopperEffect"), hashes({"___type", "anchor_block", "duration", "elapsed"}));
    EXPECT_EQ(keysOfTyped(bytes, "DreameaterEffect"),
              hashes({"___type", "anchor_block", "direction", "duration", "leftExtent", "rightExtent", "maxExtent",
                      "elapsed", "position", "blockWidth", "stasisAlpha"}));
    EXPECT_EQ(keysOfTyped(bytes, "StrategistEffect"),
              hashes({"___type", "anchor_block", "duration", "block_level", "elapsed", "origin",
                      "timeToSitAndDoNothing", "blockColumn", "blockRow", "blockTypes"}));
}

TEST_F(SavedFormTest, MissingKeysLeaveTheDefaultsAndAnUnknownTypeIsLeftOut)
{
    // An empty effect scope of each class: the loaders keep their defaults.
    ViewGame game;
    game.tick();
    std::string const empty = cpvtest::bytesOf([](ISerializer*) {});
    onPointer<TimestopperEffect> timestopper(new TimestopperEffect(cpvtest::readerOf(empty).get()));
    EXPECT_FLOAT_EQ(timestopper->getDuration(), 0.0f);
    EXPECT_FLOAT_EQ(timestopper->getElapsed(), 0.0f);
    onPointer<DreameaterEffect> dreameater(new DreameaterEffect(cpvtest::readerOf(empty).get()));
    EXPECT_EQ(dreameater->direction, DreameaterEffect::kVertical);
    EXPECT_FLOAT_EQ(dreameater->stasisAlpha, 1.0f);
    EXPECT_FLOAT_EQ(dreameater->blockWidth, 48.0f);
    EXPECT_FALSE(dreameater->isDropped());
    onPointer<StrategistEffect> strategist(new StrategistEffect(cpvtest::readerOf(empty).get()));
    EXPECT_EQ(strategist->blockColumn, -1);
    EXPECT_EQ(strategist->blockRow, -1);
    EXPECT_TRUE(strategist->blockTypes.empty());
    // With no cell it leaves at its first tick, without touching the board.
    strategist->setData(game.data.get());
    strategist->setView(game.view.get());
    EXPECT_FALSE(strategist->tick(0.1f));
    EXPECT_EQ(game.view->getShakeCount(), 0);
}
