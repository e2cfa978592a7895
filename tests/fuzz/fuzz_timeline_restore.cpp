// Restores a timeline and a board view effect (a particle system) from arbitrary keyed-binary
// bytes, as a saved game in progress is read, then plays both for a few frames.
#include "Game/BlockGame/IViewEffect.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Timeline/Timeline.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    onPointer<BinarySource> source(new BinaryMemorySource(reinterpret_cast<char const*>(data), unsigned(size)));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
    onPointer<Timeline> timeline(new Timeline(0));
    timeline->serialize(reader.get());
    onPointer<IViewEffect> effect;
    reader->serializePolymorphic("effect", effect);

    for (int frame = 0; frame < 4; ++frame) {
        timeline->tick(1.0f / 30.0f);
        if (effect)
            effect->tick(1.0f / 30.0f);
    }
    for (auto const& frame : timeline->getKeyFrames())
        if (!frame.mEvent)
            __builtin_trap();
    if (effect && !effect->IsA(&IViewEffect::s_RTTI))
        __builtin_trap();
    return 0;
}
