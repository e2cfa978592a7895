// Keyed-binary throughput: writing a model into a memory sink and parsing plus reading it back,
// in bytes of stream per second, next to a plain memcpy of the same bytes as the reference.
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Roughly what a saved board cell holds.
struct BenchCell
{
    int type = 0;
    unsigned int flags = 0;
    float timer = 0.0f;
    double age = 0.0;
    bool falling = false;
    std::string name;

    void serialize(ISerializer* s)
    {
        s->io("type", type);
        s->io("flags", flags);
        s->io("timer", timer);
        s->io("age", age);
        s->io("falling", falling);
        ISerializer::Scope look(s, "look");
        s->io("name", name);
    }
};

struct BenchModel
{
    std::vector<BenchCell> cells;
    int score = 0;

    void serialize(ISerializer* s)
    {
        s->io("score", score);
        s->serialize("cells", "cell", cells);
    }

    static BenchModel make(int count)
    {
        BenchModel m;
        m.score = 123456;
        for (int i = 0; i < count; ++i)
            m.cells.push_back({i % 18, unsigned(i) * 7u, i * 0.5f, i * 0.25, i % 3 == 0, "block_" + std::to_string(i)});
        return m;
    }
};

std::vector<char> writeStream(BenchModel& model)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink.get()), true));
        model.serialize(writer.get());
    }
    return std::vector<char>(sink->getDataBuffer(), sink->getDataBuffer() + sink->getDataSize());
}

void BM_KeyedWrite(benchmark::State& state)
{
    BenchModel model = BenchModel::make(int(state.range(0)));
    size_t bytes = writeStream(model).size();
    for (auto _ : state) {
        onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
        {
            onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink.get()), true));
            model.serialize(writer.get());
        }
        benchmark::DoNotOptimize(sink->getDataBuffer());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_KeyedRead(benchmark::State& state)
{
    BenchModel model = BenchModel::make(int(state.range(0)));
    std::vector<char> stream = writeStream(model);
    for (auto _ : state) {
        onPointer<BinarySource> source(new BinaryMemorySource(stream.data(), unsigned(stream.size())));
        onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
        BenchModel read;
        read.serialize(reader.get());
        benchmark::DoNotOptimize(read.cells.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

void BM_MemcpyReference(benchmark::State& state)
{
    BenchModel model = BenchModel::make(int(state.range(0)));
    std::vector<char> stream = writeStream(model);
    std::vector<char> copy(stream.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), stream.data(), stream.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

} // namespace

BENCHMARK(BM_KeyedWrite)->Arg(36)->Arg(2000);
BENCHMARK(BM_KeyedRead)->Arg(36)->Arg(2000);
BENCHMARK(BM_MemcpyReference)->Arg(36)->Arg(2000);
