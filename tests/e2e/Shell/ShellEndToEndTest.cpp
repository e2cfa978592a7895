// The whole application run headless in-process: launching, taps through the start-up screen,
// the map's menu button and the main menu, a registered game state drawing frames, resigning and
// becoming active, and termination. Every test saves a screenshot and checks known pixels.

#include "support/FirstLaunch.h"
#include "support/shell/ShellHarness.h"
#include "support/shell/ViewTree.h"

#include "Config/Config.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapView.h"
#include "Game/MapState/MapZones.h"
#include "GameComponent/ComponentContainer.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/Rendering/vygl.h"
#include "Host/CoreGraphics/Image.h"
#include "Host/UIKit/Image.h"
#include "Kernel/Game.h"
#include "Kernel/IO/ISerializer.h"
#include "Platform/Controls/UIOverlayController.h"
#include "Platform/FrontController.h"
#include "Platform/LoadingPanel.h"
#include "Platform/MainView.h"
#include "support/MapPlaces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using quelm::test::near;
using quelm::test::ShellHarness;

namespace {

// A state that fills the screen with one colour and counts its ticks (saved with the game).
std::atomic<int> gTicks{0};

class SolidColourView : public IGameComponent
{
public:
    ON_DECLARE_RTTI
    void render() override
    {
        Setup2DRenderingState portrait(false);
        vyglBindTexture(0);
        float vertices[] = {0, 0, 0, 320, 0, 0, 0, 480, 0, 320, 480, 0};
        vyglColor4f(0.8f, 0.1f, 0.7f, 1.0f);
        vyglRenderQuad(vertices, nullptr, nullptr);
        vyglColor4f(1, 1, 1, 1);
    }
    void serialize(ISerializer* s) override { s->io("ticks", ticks); }
    int ticks = 0;

protected:
    bool nviTick(float) override
    {
        ++ticks;
        gTicks.store(ticks);
        return true;
    }
};
ON_IMPLEMENT_RTTI(SolidColourView, IGameComponent);

onPointer<ComponentContainer> createEndToEndState(onPointer<ObjectFactory::IParameters>)
{
    onPointer<ComponentContainer> state(new ComponentContainer);
    state->addComponent(onPointer<IGameComponent>(new SolidColourView));
    return state;
}
OBJECT_FACTORY_DECLARE_REGISTRAR(createEndToEndState);
OBJECT_FACTORY_IMPLEMENT_REGISTRAR(createEndToEndState, ObjectFactory::NoParameters);

constexpr int kSolidR = 204, kSolidG = 26, kSolidB = 179;

// A pixel of a bundle picture drawn at its natural size from the top-left corner.
ShellHarness::Rgb bundlePixel(char const* name, int x, int y)
{
    ns::Ref<ui::Image> image = ui::Image::imageNamed(name);
    if (!image)
        return {0, 0, 0};
    cg::Image const& picture = *image->CGImage();
    std::vector<uint8_t> const rgba = picture.copyPremultipliedRGBA();
    size_t const at = (size_t(y) * size_t(picture.width()) + size_t(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

// The world map's background shows at (160, 100), where no location is.
bool worldMapShown(ShellHarness& shell)
{
    ShellHarness::Rgb const expected = bundlePixel("map_background_world.png", 160, 100);
    return MapPlaces::showsZone(shell.app().getCurrentGame(), MapZones::WorldZone) &&
           near(shell.pixel(160, 100), expected.r, expected.g, expected.b);
}

// Launches and taps "Play": the world map is drawn.
void launchIntoMap(ShellHarness& shell)
{
    shell.launch();
    shell.frameFor(0.3);
    ASSERT_TRUE(shell.frameUntil([&] { return worldMapShown(shell); })) << "map not shown";
}

// A new mode's state stands behind the loading panel until it is tapped.
void tapThroughLoadingPanel(ShellHarness& shell, char const* screenshotName = nullptr)
{
    ASSERT_TRUE(shell.frameUntil([&] { return LoadingPanel::count() == 1; })) << "no loading panel";
    // "Click to Continue" fades in once loading is over.
    shell.frameFor(1.2);
    if (screenshotName) {
        shell.screenshot(screenshotName);
        // The panel's background picture covers the screen (black where the art is not built);
        // looked at beside the tip's picture, which is centred 280 points wide.
        ShellHarness::Rgb expected{0, 0, 0};
        if (ns::Ref<ui::Image> background = ui::Image::imageNamed("BlueForestMidground.png")) {
            cg::Image const& picture = *background->CGImage();
            std::vector<uint8_t> const rgba = picture.copyPremultipliedRGBA();
            size_t const at = (size_t(200) * size_t(picture.width()) + 8) * 4;
            expected = {rgba[at], rgba[at + 1], rgba[at + 2]};
        }
        EXPECT_TRUE(near(shell.pixel(8, 200), expected.r, expected.g, expected.b));
    }
    shell.tap(160, 240);
    ASSERT_TRUE(shell.frameUntil([&] { return near(shell.pixel(160, 240), kSolidR, kSolidG, kSolidB); }))
        << "state not handed over";
    EXPECT_EQ(LoadingPanel::count(), 0u);
}

} // namespace

TEST(ShellEndToEnd, LaunchShowsTheStartupScreensUntilTheAccountIsSettled)
{
    // A run with nobody to pass the first-launch screens for it, and no service to answer.
    quelm::test::AttendedFirstLaunch attended;
    ShellHarness shell;
    shell.launch();
    ASSERT_TRUE(shell.frameUntil([&] {
        return quelm::test::findButtonTitled(shell.app().getMainView(), "Retry") != nullptr;
    })) << "no connection page";
    shell.screenshot("launch");
    EXPECT_EQ(shell.app().getCurrentGame(), nullptr);
    EXPECT_EQ(shell.app().getMainView()->modalControllerCount(), 1u);
}

TEST(ShellEndToEnd, TapsThroughTheMapsMenuButtonAndTheMainMenu)
{
    ShellHarness shell;
    launchIntoMap(shell);
    shell.screenshot("map");

    // The menu button opens the main menu hub over the paused map.
    MapPlaces::Box const menuBox = MapPlaces::kMenuButton;
    shell.tap(menuBox.centreX(), menuBox.centreY());
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getActiveMainMenu() != nullptr; }));
    shell.frameFor(1.0);
    shell.screenshot("menu");
    EXPECT_EQ(FrontController::getGameMode(false), 1);
    EXPECT_FALSE(shell.app().getMainView()->isGameRunning());

    // Its "Map" button goes back to the map.
    shell.tap(262, 30);
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getActiveMainMenu() == nullptr && worldMapShown(shell); }));
    shell.screenshot("map-again");
    EXPECT_EQ(FrontController::getGameMode(false), 2);
}

TEST(ShellEndToEnd, ARegisteredGameStateStartsAndItsFramesArePresented)
{
    ShellHarness shell;
    launchIntoMap(shell);
    FrontController::startFullScreenGameWithState(
        ObjectFactoryRegistrarcreateEndToEndState::sAutoRegistrar,
        onPointer<ObjectFactory::IParameters>(new ObjectFactory::NoParameters), 3);
    tapThroughLoadingPanel(shell, "loading-panel");
    int const ticks = gTicks.load();
    // The game ticks once per display frame (lockstep) while the panel slides away.
    ASSERT_TRUE(shell.frameUntil(
        [&] { return gTicks.load() > ticks + 10 && near(shell.pixel(2, 2), kSolidR, kSolidG, kSolidB); }));
    shell.screenshot("game-state");
    EXPECT_TRUE(near(shell.pixel(2, 2), kSolidR, kSolidG, kSolidB));
    // The bottom right corner just above the news ticker's bar, which every game frame ends with.
    EXPECT_TRUE(near(shell.pixel(317, 462), kSolidR, kSolidG, kSolidB));
    EXPECT_EQ(FrontController::getGameMode(true), 3);
}

TEST(ShellEndToEnd, ResigningSavesTheGameAndTheNextLaunchRestoresIt)
{
    ShellHarness shell;
    launchIntoMap(shell);
    FrontController::startFullScreenGameWithState(
        ObjectFactoryRegistrarcreateEndToEndState::sAutoRegistrar,
        onPointer<ObjectFactory::IParameters>(new ObjectFactory::NoParameters), 4);
    tapThroughLoadingPanel(shell);
    ASSERT_TRUE(shell.frameUntil([&] { return gTicks.load() > 20; }));

    shell.app().resignActive();
    EXPECT_EQ(shell.app().gameThread(), nullptr);
    int const ticksAtResign = gTicks.load();
    shell.frameFor(0.1);
    EXPECT_EQ(gTicks.load(), ticksAtResign);
    shell.app().becomeActive();
    ASSERT_TRUE(shell.frameUntil([&] { return gTicks.load() > ticksAtResign + 5; }));

    shell.app().resignActive();
    int const saved = gTicks.load();
    shell.relaunch();
    shell.app().launchGame();
    tapThroughLoadingPanel(shell);
    // The restored state carries on from the saved count, drawn and running.
    ASSERT_TRUE(shell.frameUntil(
        [&] { return gTicks.load() > saved + 5 && near(shell.pixel(160, 240), kSolidR, kSolidG, kSolidB); }));
    shell.screenshot("restored");
    EXPECT_EQ(FrontController::getGameMode(true), 4);
    EXPECT_TRUE(shell.app().getMainView()->isGameRunning());
}

TEST(ShellEndToEnd, TerminationSavesAndShutsEveryServiceDown)
{
    ShellHarness shell;
    launchIntoMap(shell);
    shell.screenshot("before-terminate");
    EXPECT_TRUE(worldMapShown(shell));
    ASSERT_NE(Config::Instance(), nullptr);
    shell.terminate();
    EXPECT_EQ(shell.app().gameThread(), nullptr);
    EXPECT_EQ(shell.app().getCurrentGame(), nullptr);
    EXPECT_EQ(Config::Instance(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(shell.home() / "Documents" / "QuelmGameStateHashed.vyml"));
}
