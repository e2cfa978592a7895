#pragma once
// Shared by the visual class-power tests: a game with the real board view (bvtest::ViewGame),
// keyed-binary round trips, and the components of one effect layer of a given type.

#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "unit/BlockGameView/BoardViewHarness.h"

#include <string>
#include <vector>

namespace cpvtest {

template <typename F> std::string bytesOf(F write)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(sink.get(), true));
        write(writer.get());
    }
    return std::string(sink->getDataBuffer(), sink->getDataSize());
}

inline onPointer<BinarySdbmKeyedReader> readerOf(std::string const& bytes)
{
    return new BinarySdbmKeyedReader(new BinaryMemorySource(bytes.data(), unsigned(bytes.size())), true);
}

template <typename T> std::vector<T*> effectsIn(BlockGameBoardView& view, BlockGameView::EParticleLayer layer)
{
    std::vector<T*> found;
    for (onPointer<IGameComponent> const& component : view.getEffectLayer(layer).getAllComponents())
        if (T* effect = onCheckedCast<T>(component.get()))
            found.push_back(effect);
    return found;
}

// Saves the view (its effects) and restores it into a fresh game's view.
inline void saveAndRestore(bvtest::ViewGame& from, bvtest::ViewGame& into)
{
    std::string const bytes = bytesOf([&](ISerializer* s) { from.view->serialize(s); });
    into.tick();
    into.view->serialize(readerOf(bytes).get());
}

} // namespace cpvtest
