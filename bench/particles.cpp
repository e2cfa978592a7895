// Particle simulation cost per frame: ticking continuous fountains of several pool sizes (the
// effects layer of a busy board) and a batch of homing orbs, without drawing.

#include "Graphics/Particles/ParticleInitializerFountain.h"
#include "Graphics/Particles/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Times ParticleSystem::tick() at a fixed step of 1/30 s with nothing drawn. fountainSystem gives
// both benchmarks the same fountain recipe, so their systems differ just in pool size and target
// point. One benchmark warms up a single pool and then measures further ticks of it, while the
// other builds a batch of one-particle systems in each iteration and ticks them until they finish.
// Both seed std::rand with a constant first, so whatever draws from it repeats from run to run.
onPointer<ParticleSystem> fountainSystem(unsigned int particles, onVector2 target)
{
    auto init = std::make_unique<ParticleInitializerFountain>(
        onColor(1, 0.8f, 0.2f, 1), onRange<float>(50, 150), onVector2(0, -1), 45.0f, 300.0f, onRange<float>(-180, 180),
        onRange<float>(0, 360), onRange<float>(0.5f, 1.0f), onRange<float>(0, 0.5f), 1.5f, onRange<float>(0.5f, 1.5f),
        onRange<float>(0, 0.1f), onRange<float>(0.2f, 0.4f), onRange<float>(8, 16), target, 0.1f, 1.0f, 0.0f);
    onPointer<ParticleSystem> system(new ParticleSystem(Asset<Texture2D>(), particles, onVector2(160, 240), 0.0f, -1,
                                                        0.0f, std::move(init), false, kVyglBlendingAdditive, false));
    system->setGravityDirection(onVector2(0, 1));
    system->pulseNow();
    return system;
}

void BM_FountainTick(benchmark::State& state)
{
    std::srand(7);
    auto system = fountainSystem(unsigned(state.range(0)), Particle::NoTargetPoint);
    // 120 ticks of 1/30 s simulate 4 s before timing starts, so the growth from an empty pool is
    // not measured.
    for (int i = 0; i < 120; ++i) // fill the pool
        system->tick(1.0f / 30.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(system->tick(1.0f / 30.0f));
    state.counters["particles"] = double(state.range(0));
    state.counters["live"] = double(system->countLiveParticles());
}
BENCHMARK(BM_FountainTick)->Arg(64)->Arg(512)->Arg(4096);

void BM_OrbBatchFlight(benchmark::State& state)
{
    std::srand(11);
    for (auto _ : state) {
        std::vector<onPointer<ParticleSystem>> orbs;
        for (int i = 0; i < state.range(0); ++i) {
            // Targets lie on one row, with x running from 20 to 290 in steps of 30. With 20 orbs
            // each target is used twice: orbs 0 and 10 both fly to x = 20.
            auto orb = fountainSystem(1, onVector2(20.0f + float(i % 10) * 30.0f, 20.0f));
            orbs.push_back(orb);
        }
        int frames = 0;
        bool any = true;
        // The cap of 300 frames, 10 simulated seconds, ends the iteration even if some orb still
        // reports activity.
        while (any && frames < 300) {
            any = false;
            // tick() stands left of || so that each orb advances in each frame. With the operands
            // swapped, the first active orb would short-circuit the ticks of those after it.
            for (auto& orb : orbs)
                any = orb->tick(1.0f / 30.0f) || any;
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
    }
    state.counters["orbs"] = double(state.range(0));
}
BENCHMARK(BM_OrbBatchFlight)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace
