/*
 * Both helpers hand the callback an ISerializer that works on memory, so a test can write a model
 * and read it back without a file. The bytes returned by writeKeyed are the input of readKeyed,
 * and each call builds its own stream.
 */
#pragma once
// Runs models through the keyed-binary writer and reader in memory.

#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"

#include <cstdint>
#include <vector>

namespace keyedstreams {

using Bytes = std::vector<uint8_t>;

template <typename Fn> Bytes writeKeyed(Fn&& fn)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        // The inner block drops the writer before the buffer is read, while the outer pointer
        // keeps the sink alive until its bytes are copied out.
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink.get()), true));
        fn(static_cast<ISerializer*>(writer.get()));
    }
    auto const* data = reinterpret_cast<uint8_t const*>(sink->getDataBuffer());
    return Bytes(data, data + sink->getDataSize());
}

template <typename Fn> void readKeyed(Bytes const& bytes, Fn&& fn)
{
    onPointer<BinarySource> source(
        new BinaryMemorySource(reinterpret_cast<char const*>(bytes.data()), static_cast<unsigned int>(bytes.size())));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
    fn(static_cast<ISerializer*>(reader.get()));
}

} // namespace keyedstreams
