// Cost of the opening trailer's decoding (on the movie player's own thread): the whole bundle
// file, pictures converted for the screen and sound for the output; reported per frame.
#include "Host/Foundation/Bundle.h"
#include "Host/MediaPlayer/MovieDecoder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

static void DecodeTrailer(benchmark::State& state)
{
    const std::string path = ns::Bundle::main().pathForResource("opening_trailer", "m4v");
    if (path.empty()) {
        state.SkipWithError("no opening_trailer.m4v in the bundle");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        media::MovieDecoder decoder;
        std::string problem;
        if (!decoder.open(path, problem)) {
            state.SkipWithError(problem.c_str());
            return;
        }
        media::VideoFrame frame;
        std::vector<float> audio;
        while (decoder.next(frame, audio, problem) == media::MovieDecoder::Step::Frame) {
            benchmark::DoNotOptimize(frame.pixels.data());
            ++frames;
        }
        benchmark::DoNotOptimize(audio.data());
    }
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(DecodeTrailer)->Unit(benchmark::kMillisecond);
