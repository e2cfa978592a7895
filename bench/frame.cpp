// One full 320 x 480 frame on the software renderer: begin the scene, draw many textured
// quads in the 2D space (alpha and additive blending, several textures), end the scene
// (which presents into the view's layer, unpaced). Reports the frame time and the CPU time the
// whole process spends per frame (the renderer runs worker threads of its own).

#include "Graphics/Font/onBitmappedFonts.h"
#include "Graphics/OpenGL/EGLWrapper.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Rendering/vygl.h"
#include "Host/EAGL/Layer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <vector>

namespace {

double processCPUSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Scene
{
    Scene()
    {
        EGLWrapper::initialize();
        layer = eagl::Layer::create(320, 480);
        layer->setFrameInterval(0);
        EGLWrapper::initializeSurfaces(layer.get());
        onBitmappedFonts::Initialize();
        vyglInitialize();
        // Four 64 x 64 textures: soft discs of different colours, as block and particle art.
        for (int t = 0; t < 4; ++t) {
            std::vector<uint8_t> pixels(64 * 64 * 4);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const int dx = x - 32, dy = y - 32;
                    const int a = std::max(0, 255 - (dx * dx + dy * dy) / 4);
                    uint8_t* p = &pixels[size_t(y * 64 + x) * 4];
                    p[0] = uint8_t(t == 0 ? a : a / 3);
                    p[1] = uint8_t(t == 1 ? a : a / 3);
                    p[2] = uint8_t(t == 2 ? a : a / 3);
                    p[3] = uint8_t(a);
                }
            textures.push_back(
                Texture2D::createWithData(pixels.data(), kTexture2DPixelFormat_RGBA8888, 64, 64, {64, 64}));
        }
    }
    ~Scene()
    {
        textures.clear();
        vyglShutdown();
        onBitmappedFonts::Shutdown();
        EGLWrapper::shutdownSurfaces();
        EGLWrapper::shutdown();
    }

    void frame(int quads)
    {
        EGLWrapper::beginScene();
        {
            Setup2DRenderingState portrait(false);
            for (int i = 0; i < quads; ++i) {
                vyglBlendingSet(i % 4 == 3 ? kVyglBlendingAdditive : kVyglBlendingAlpha);
                const float x = float((i * 37) % 300);
                const float y = float((i * 53) % 460);
                textures[size_t(i % 4)]->drawInRect(cg::makeRect(x, y, 46, 46));
            }
            vyglBlendingSet(kVyglBlendingAlpha);
        }
        EGLWrapper::endScene();
    }

    ns::Ref<eagl::Layer> layer;
    std::vector<ns::Ref<Texture2D>> textures;
};

void BM_Frame(benchmark::State& state)
{
    static Scene scene;
    const int quads = int(state.range(0));
    scene.frame(quads); // warm up
    const double cpuStart = processCPUSeconds();
    for (auto _ : state)
        scene.frame(quads);
    state.counters["process_cpu_ms_per_frame"] =
        benchmark::Counter((processCPUSeconds() - cpuStart) * 1000.0 / double(state.iterations()));
    state.counters["quads"] = quads;
}

BENCHMARK(BM_Frame)->Arg(60)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
