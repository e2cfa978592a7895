// Keyed-binary throughput: writing a model into a memory sink and parsing plus reading it back,
// in bytes of stream per second, next to a plain memcpy of the same bytes as the reference and,
// when protobuf is installed, a generated protobuf decoder reading the same model into the same
// structs. Compare the reads by cells per second (items_per_second): the two streams differ in
// size, the model is the same.
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"

#include <benchmark/benchmark.h>

#ifdef QUELM_BENCH_HAS_PROTOBUF
#include "peer_model.pb.h"
#endif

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

// One whole read, kept out of line so that an instruction counter can be pointed at it
// (valgrind --tool=callgrind --toggle-collect='*readKeyedOnce*').
[[gnu::noinline]] void readKeyedOnce(std::vector<char> const& stream)
{
    onPointer<BinarySource> source(new BinaryMemorySource(stream.data(), unsigned(stream.size())));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
    BenchModel read;
    read.serialize(reader.get());
    benchmark::DoNotOptimize(read.cells.data());
}

void BM_KeyedRead(benchmark::State& state)
{
    BenchModel model = BenchModel::make(int(state.range(0)));
    std::vector<char> stream = writeStream(model);
    for (auto _ : state)
        readKeyedOnce(stream);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

#ifdef QUELM_BENCH_HAS_PROTOBUF
std::string writePeerStream(BenchModel const& model)
{
    quelm_bench::Model message;
    message.set_score(model.score);
    for (BenchCell const& cell : model.cells) {
        quelm_bench::Cell* out = message.add_cells();
        out->set_type(cell.type);
        out->set_flags(cell.flags);
        out->set_timer(cell.timer);
        out->set_age(cell.age);
        out->set_falling(cell.falling);
        out->mutable_look()->set_name(cell.name);
    }
    return message.SerializeAsString();
}

// The peer: decoding the same model from protobuf bytes into the same structs (out of line
// like readKeyedOnce). False when the bytes do not parse.
[[gnu::noinline]] bool readProtobufOnce(std::string const& stream)
{
    quelm_bench::Model message;
    if (!message.ParseFromArray(stream.data(), int(stream.size())))
        return false;
    BenchModel read;
    read.score = message.score();
    read.cells.reserve(size_t(message.cells_size()));
    for (quelm_bench::Cell const& cell : message.cells())
        read.cells.push_back({cell.type(), cell.flags(), cell.timer(), cell.age(), cell.falling(), cell.look().name()});
    benchmark::DoNotOptimize(read.cells.data());
    return true;
}

void BM_ProtobufRead(benchmark::State& state)
{
    BenchModel model = BenchModel::make(int(state.range(0)));
    std::string stream = writePeerStream(model);
    for (auto _ : state) {
        if (!readProtobufOnce(stream)) {
            state.SkipWithError("protobuf parse failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ProtobufRead)->Arg(36)->Arg(2000);
#endif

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
