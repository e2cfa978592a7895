// The board view's saved form: its shake values and the view effects of its three layers.
// Effects come back in their layers with their anchor blocks; components that are not view
// effects are not saved; a stored type that is not a view effect is dropped on reading.
#include "unit/BlockGameView/BoardViewHarness.h"

#include "Game/BlockGame/Orbs/OrbBehaviors.h"
#include "Graphics/Particles/ParticleInitializerFountain.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Graphics/TextOverlay/TextEffectSimple.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"

using bgtest::BlockGameTest;
using bvtest::ViewGame;

namespace {

using SavedEffects = BlockGameTest;

template <typename F> std::string bytesOf(F write)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(sink.get(), true));
        write(writer.get());
    }
    return std::string(sink->getDataBuffer(), sink->getDataSize());
}

onPointer<BinarySdbmKeyedReader> readerOf(std::string const& bytes)
{
    return new BinarySdbmKeyedReader(new BinaryMemorySource(bytes.data(), unsigned(bytes.size())), true);
}

onPointer<ParticleSystem> savedSpark(unsigned anchor)
{
    onRange<float> const zero(0, 0), one(1, 1);
    auto fountain = std::make_unique<ParticleInitializerFountain>(
        onColor(1, 1, 1, 1), zero, onVector2(0, 0), 0.0f, 0.0f, zero, zero, one, zero, -1.0f, onRange<float>(5, 5),
        zero, zero, onRange<float>(8, 8), Particle::NoTargetPoint, 0.0f, 0.0f, 0.0f);
    onPointer<ParticleSystem> system(new ParticleSystem({}, 1, onVector2(100, 200), 0.0f, 1, 0.0f, std::move(fountain),
                                                        false, kVyglBlendingAdditive, false));
    system->setShouldSerialize(true);
    system->setAnchorBlock(anchor);
    return system;
}

std::size_t countIn(BlockGameBoardView& view, BlockGameBoardView::EParticleLayer layer)
{
    return view.getEffectLayer(layer).getAllComponents().size();
}

} // namespace

TEST_F(SavedEffects, EffectsComeBackInTheirLayersAndOthersAreLeftOut)
{
    ViewGame game;
    game.tick();
    game.view->shakeBoard(0.6f, 8.0f, 0.25f);
    game.view->addEffectComponent(savedSpark(17), BlockGameBoardView::kParticleLayerEffects);
    game.view->addEffectComponent(new TextEffectSimple(0.5f, "x2", 0, 0, 0, onColor(1, 1, 1, 1), onColor(1, 1, 1, 1), 1,
                                                       1, onVector2(0, 0), onVector2(0, 0), -1),
                                  BlockGameBoardView::kParticleLayerEffects);
    game.view->queueFullscreenTextNotice("Hurry!", true);
    std::string const first = bytesOf([&](ISerializer* s) { game.view->serialize(s); });
    std::string const second = bytesOf([&](ISerializer* s) { game.view->serialize(s); });
    // Saving twice leaves each effect in its layer once and writes the same bytes.
    EXPECT_EQ(first, second);
    EXPECT_EQ(countIn(*game.view, BlockGameBoardView::kParticleLayerEffects), 2u);

    ViewGame restored;
    restored.tick();
    restored.view->serialize(readerOf(first).get());
    EXPECT_FLOAT_EQ(restored.view->getShakeRemainingTime(), 0.6f);
    EXPECT_EQ(countIn(*restored.view, BlockGameBoardView::kParticleLayerBoard), 0u);
    EXPECT_EQ(countIn(*restored.view, BlockGameBoardView::kParticleLayerScreen), 0u);
    auto back = restored.view->getEffectLayer(BlockGameBoardView::kParticleLayerEffects).getAllComponents();
    ASSERT_EQ(back.size(), 1u); // the floating text is not saved
    ParticleSystem* spark = onCheckedCast<ParticleSystem>(back.front().get());
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getAnchorBlock(), 17u);
    EXPECT_EQ(restored.view->getQueuedEffectCount(), 0u); // notices are not saved
}

TEST_F(SavedEffects, AStoredTypeThatIsNotAViewEffectIsDropped)
{
    // A damaged save names an orb's behaviour where a layer's effect belongs.
    std::string const bytes = bytesOf([&](ISerializer* s) {
        float shake = 0.0f;
        s->io("remainingShakeTime", shake);
        s->io("shakeDuration", shake);
        s->io("shakeIntensity", shake);
        s->io("shakeIntensityFadeTime", shake);
        for (char const* layer : {"0", "1", "2"}) {
            ISerializer::Scope scope(s, layer);
            std::vector<onPointer<IParticleSystemListener>> effects;
            if (layer[0] == '1')
                effects.push_back(new OrbIncreaseScore(10.0f, 1.0f));
            s->serializePolymorphic("effects", "effect", effects);
        }
    });
    ViewGame game;
    game.tick();
    game.view->serialize(readerOf(bytes).get());
    EXPECT_FALSE(game.view->areAnyEffectsPlaying());
}
