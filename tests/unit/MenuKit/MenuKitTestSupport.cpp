/*
 * Gives the menu tests repeatable time, images and pixels. A global environment creates a
 * temporary resource folder before the first test and deletes it after the last, and generated PNG
 * files go there to be loaded by name. The fixture puts the animation engine and the run loop on
 * hand-driven clocks in SetUp, run() moves both together, and TearDown gives them back. A snapshot
 * lays out and composites a view tree once, then answers colours from that result.
 */
#include "MenuKitTestSupport.h"

#include "Host/CoreGraphics/Image.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/QuartzCore/Compositor.h"
#include "Host/UIKit/Responder.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace menukit_test {

namespace {

// The folder is made before any test runs, so the bundle finds it at its first use.
class ResourceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { resourceFolder(); }
    void TearDown() override
    {
        // The error code overload keeps a failed removal from throwing at the end of the run.
        std::error_code ignored;
        std::filesystem::remove_all(resourceFolder(), ignored);
    }
};

// Registration happens during static initialisation, ahead of the test run; googletest owns and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ResourceEnvironment);

} // namespace

std::string const& resourceFolder()
{
    // The static initialiser runs once, so every caller gets the same folder. mkdtemp replaces the
    // X characters in place, hence the writable, null-terminated copy.
    static std::string const folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "menukit-res-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        char const* made = mkdtemp(buffer.data());
        std::string path = made ? made : pattern;
        setenv("QUELM_RESOURCES", path.c_str(), 1);
        return path;
    }();
    return folder;
}

// Colours are stored premultiplied, with components expected in 0 to 1: red at alpha 0.5 becomes
// the bytes 128, 0, 0, 128.
ns::Ref<ui::Image> solidImage(int width, int height, ui::Color const& color)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<uint8_t>(std::lround(color.red * color.alpha * 255));
        rgba[i + 1] = static_cast<uint8_t>(std::lround(color.green * color.alpha * 255));
        rgba[i + 2] = static_cast<uint8_t>(std::lround(color.blue * color.alpha * 255));
        rgba[i + 3] = static_cast<uint8_t>(std::lround(color.alpha * 255));
    }
    ns::Ref<cg::Image> image = cg::Image::createWithPremultipliedRGBA(
        rgba.data(), width, height, cg::ColorSpace::DeviceRGB, cg::kImageAlphaPremultipliedLast);
    return ui::Image::imageWithCGImage(image);
}

void writeSolidImage(std::string const& name, int width, int height, ui::Color const& color)
{
    ns::Ref<ui::Image> image = solidImage(width, height, color);
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_TRUE(image->CGImage()->writePNG(resourceFolder() + "/" + name + ".png"));
    // Makes later loads by name read the new file instead of an image cached earlier.
    ui::Image::clearCache();
}

struct Snapshot::Impl
{
    ca::Compositor compositor{320, 480};
};

// The picture is taken here, so later changes to the views need a new Snapshot.
Snapshot::Snapshot(ui::View& root) : mImpl(new Impl)
{
    ui::View::layoutTree(root);
    mImpl->compositor.composite(root.layer());
}

Snapshot::~Snapshot() { delete mImpl; }

ui::Color Snapshot::at(int x, int y) const { return mImpl->compositor.colorAt(x, y); }

// Compares each channel on its own, alpha included; a difference equal to the tolerance still
// passes.
bool near(ui::Color const& a, ui::Color const& b, float tolerance)
{
    return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance &&
           std::fabs(a.blue - b.blue) <= tolerance && std::fabs(a.alpha - b.alpha) <= tolerance;
}

void MenuKitTest::SetUp()
{
    ca::AnimationEngine::shared().reset();
    ca::AnimationEngine::shared().setFixedStep(true, 100);
    // Delayed calls on the run loop follow the same frames.
    ns::RunLoop::current().setManualClock(true);
    // Focus left over from an earlier test would otherwise carry into this one.
    if (ui::Responder* first = ui::Responder::firstResponder())
        first->resignFirstResponder();
}

void MenuKitTest::TearDown()
{
    // Flushes calls already due while the clock is still manual, without moving time.
    run(0);
    ca::AnimationEngine::shared().reset();
    ca::AnimationEngine::shared().setFixedStep(false);
    ns::RunLoop::current().setManualClock(false);
}

void MenuKitTest::run(double seconds)
{
    auto& engine = ca::AnimationEngine::shared();
    ns::RunLoop::current().runPending();
    engine.tick();
    // Rounds to the nearest whole frame: 0.5 s gives 30 frames, and 0 gives none, leaving just the
    // pass above.
    int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
        // Animations move before the run loop, so a delayed call sees them already at its own
        // frame.
        engine.advance(1.0 / 60);
        engine.tick();
        ns::RunLoop::current().advanceClock(1.0 / 60);
        ns::RunLoop::current().runPending();
    }
}

} // namespace menukit_test
