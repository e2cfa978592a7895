// The board view drawn on the software renderer: blocks at their cells' rest centres, a turned
// board, an empty block, tinted blocks, the HUD widgets; and a scripted game run headless with
// screenshots: a drag that makes a match pops the blocks with their effects and orbs, and a
// tilt turns the board. Block pictures are solid test colours so pixels can be checked.
#include "integration/Media/GLSceneFixture.h"
#include "unit/BlockGameView/BoardViewHarness.h"

#include "Assets/AssetRepository.h"
#include "Game/BlockGame/Generic/DefaultPoppingBehavior.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "Graphics/Effects/EffectFactory.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Host/CoreGraphics/Font.h"

#include <filesystem>
#include <numbers>

using quelm::test::GLScene;
using quelm::test::near;
using quelm::test::Pixel;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A test picture of a block type's idle sheet: every frame a solid square of the colour, with
// a white bar along its top edge so that turns can be seen.
void registerSheet(onPointer<BlockData const> const& type, std::array<uint8_t, 4> colour)
{
    onPointer<AnimationDescriptor const> idle = type->getIdleDescriptor();
    int const columns = std::max(1, idle->getNumColumns()), rows = std::max(1, idle->getNumRows());
    int const width = columns * 46, height = rows * 46;
    std::vector<uint8_t> pixels = quelm::test::solid(width, height, colour);
    for (int y = 0; y < height; ++y)
        if (y % 46 < 8)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 4; ++c)
                    pixels[std::size_t((y * width + x) * 4 + c)] = 255;
    std::string const file = std::string(idle->getAssetName()) + ".png";
    quelm::test::writePNG(file, width, height, pixels);
    AssetRepository::Instance()->_blockAndLoad<Texture2D>(idle->getAssetName(), file.c_str());
}

void registerTexture(char const* name, int width, int height, std::array<uint8_t, 4> colour)
{
    std::string const file = std::string(name) + ".png";
    quelm::test::writePNG(file, width, height, quelm::test::solid(width, height, colour));
    AssetRepository::Instance()->_blockAndLoad<Texture2D>(name, file.c_str());
}

class BoardDrawing : public GLScene
{
protected:
    void SetUp() override
    {
        GLScene::SetUp();
        BlockSetRepository::Initialize();
        AssetRepository::Initialize();
        std::srand(7);
        registerSheet(bgtest::typeFor('F'), {220, 30, 30, 255});
        registerSheet(bgtest::typeFor('W'), {30, 30, 220, 255});
        registerSheet(bgtest::typeFor('E'), {30, 200, 30, 255});
        registerSheet(bgtest::typeFor('N'), {200, 200, 30, 255});
        registerSheet(bgtest::typeFor('S'), {120, 30, 160, 255});
        registerTexture("tex_pop_particle_orb", 8, 8, {255, 255, 255, 255});
        registerTexture("tex_generic_orb", 16, 16, {255, 240, 150, 255});
        registerTexture("tex_resource_orb_blur", 16, 16, {255, 240, 150, 255});
    }
    void TearDown() override
    {
        game.reset();
        AssetRepository::Shutdown();
        BlockSetRepository::Shutdown();
    }

    // A game in ordinary play with every block at rest and no intro motion left.
    bvtest::ViewGame& start(std::vector<std::string> const& rows)
    {
        game = std::make_unique<bvtest::ViewGame>();
        game->startPlaying();
        game->show(rows);
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 9; ++y)
                game->view->teleportBlockVisualPosition(onVector2(float(x), float(y)),
                                                        game->view->getGridCellStaticPosition(x, y));
        return *game;
    }

    void drawFrame()
    {
        EGLWrapper::beginScene();
        Setup2DRenderingState portrait(false);
        vyglBlendingSet(kVyglBlendingAlpha);
        game->view->render();
        vyglFlush();
    }

    // Below the white bar of a block at a rest centre (the bar is the top 8 of 46 points).
    static Pixel body(onVector2 centre) { return pixel(int(centre.x), int(centre.y) + 8); }

    std::unique_ptr<bvtest::ViewGame> game;
};

} // namespace

TEST_F(BoardDrawing, KnownBoardAtKnownCellCentres)
{
    auto& g = start({"FW....", "E.....", "", "", "", "", "", "N.S..."});
    drawFrame();
    BlockGameBoardView& view = *g.view;
    EXPECT_TRUE(near(body(view.getGridCellStaticPosition(0, 0)), {220, 30, 30, 255}, 4));
    EXPECT_TRUE(near(body(view.getGridCellStaticPosition(1, 0)), {30, 30, 220, 255}, 4));
    EXPECT_TRUE(near(body(view.getGridCellStaticPosition(0, 1)), {30, 200, 30, 255}, 4));
    EXPECT_TRUE(near(body(view.getGridCellStaticPosition(0, 7)), {200, 200, 30, 255}, 4));
    EXPECT_TRUE(near(body(view.getGridCellStaticPosition(2, 7)), {120, 30, 160, 255}, 4));
    // The empty block has no picture: an empty cell shows what lies behind the board.
    EXPECT_TRUE(near(body(view.getGridCellStaticPosition(3, 3)), {0, 0, 0, 0}, 2));
    // The white bar at the top of the fire block, and the 2-point gap between blocks.
    onVector2 const fire = view.getGridCellStaticPosition(0, 0);
    EXPECT_TRUE(near(pixel(int(fire.x), int(fire.y) - 20), {255, 255, 255, 255}, 4));
    EXPECT_TRUE(near(pixel(int(fire.x) + 24, int(fire.y) + 8), {0, 0, 0, 0}, 4));
}

TEST_F(BoardDrawing, TurnedBoardTurnsEveryBlockAboutItsCentre)
{
    auto& g = start({"F.....", "", "", "", "", "", "", ""});
    g.view->turnBlocksTo(kPi / 2.0f);
    drawFrame();
    onVector2 const c = g.view->getGridCellStaticPosition(0, 0);
    // A quarter turn clockwise in the y-down space puts the top bar on the right-hand side.
    EXPECT_TRUE(near(pixel(int(c.x) + 20, int(c.y)), {255, 255, 255, 255}, 4));
    EXPECT_TRUE(near(pixel(int(c.x) - 8, int(c.y)), {220, 30, 30, 255}, 4));
    EXPECT_TRUE(near(pixel(int(c.x), int(c.y) - 20), {220, 30, 30, 255}, 4));
}

TEST_F(BoardDrawing, EmptyBlockAndTintedBlocks)
{
    auto& g = start({"FFW...", "", "", "", "", "", "", ""});
    // The sprite shows the empty block (no picture) while the data keeps its block.
    g.view->drawBlockAsEmpty(onVector2(0, 0));
    g.data->getBlockAtLocation(1, 0).setStatus(BlockInstance::Disabled);
    drawFrame();
    BlockGameBoardView& view = *g.view;
    EXPECT_TRUE(near(body(view.getGridCellStaticPosition(0, 0)), {0, 0, 0, 0}, 2));
    EXPECT_EQ(bgtest::picture(*g.data)[0], "FFW...");
    // Disabled blocks are drawn at grey 0.4.
    EXPECT_TRUE(near(body(view.getGridCellStaticPosition(1, 0)), {88, 12, 12, 255}, 4));
    EXPECT_TRUE(near(body(view.getGridCellStaticPosition(2, 0)), {30, 30, 220, 255}, 4));
    // The sprite shows the block type again once its state is told.
    g.view->onBlockStateChanged(0, 0, false);
    drawFrame();
    EXPECT_TRUE(near(body(view.getGridCellStaticPosition(0, 0)), {220, 30, 30, 255}, 4));
}

TEST_F(BoardDrawing, HudWidgetsAndPauseButton)
{
    registerTexture("tex_pause_button", 40, 40, {30, 60, 200, 255});
    registerTexture("tex_pause_button_glow", 40, 40, {0, 0, 0, 255});
    registerTexture("bar_fill", 100, 10, {40, 220, 40, 255});
    registerTexture("bar_frame", 104, 14, {0, 0, 0, 0});
    // The view fetches the pause button's textures when it is made.
    game = std::make_unique<bvtest::ViewGame>();
    game->startPlaying();
    game->view->setHud(new DefaultBlockGameHud(game->view.get(), {}, {}), 0.0f);
    onPointer<ProgressBarUIWidget> bar(
        new ProgressBarUIWidget(onVector2(160, 40), ProgressBarUIWidget::kRevealHorizontallyFromLeft,
                                AssetRepository::Instance()->_get<Texture2D>("bar_fill"),
                                AssetRepository::Instance()->_get<Texture2D>("bar_frame"), {}, {}, 0.0f, 1.0f));
    game->view->addHudWidget("experience", onPointer<UiGameHudWidget>(bar));
    bar->setTargetValue(0.5f);
    for (int i = 0; i < 40; ++i)
        bar->tick(0.02f);
    drawFrame();
    EXPECT_TRUE(near(pixel(290, 30), {30, 60, 200, 255}, 4)); // the pause button
    // Half the bar is filled (the pulse brightens the fill a little).
    Pixel const filled = pixel(130, 40);
    EXPECT_GT(filled.g, 200);
    EXPECT_LT(filled.r, 120);
    EXPECT_TRUE(near(pixel(190, 40), {0, 0, 0, 0}, 4));
}

// The display's background is left out under its frame's opaque parts only while the frame is
// drawn in full over it: during a cross-fade both displays' backgrounds show through their
// fading frames. Each frame is compared byte for byte with the layers drawn whole, the plain way.
TEST_F(BoardDrawing, TheDisplaysBackgroundIsLeftOutOnlyWhereItsFrameHidesIt)
{
    auto& g = start({"", "", "", "", "", "", "", "FWENSF", "EWENSE"});
    auto picture = [](char const* name, auto&& texel) {
        std::vector<uint8_t> pixels(320 * 480 * 4);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 320; ++x)
                texel(x, y, &pixels[std::size_t((y * 320 + x) * 4)]);
        quelm::test::writePNG(std::string(name) + ".png", 320, 480, pixels);
        AssetRepository::Instance()->_blockAndLoad<Texture2D>(name, (std::string(name) + ".png").c_str());
    };
    for (char const* name : {"back_one", "back_two"}) {
        uint8_t const shade = name[5] == 'o' ? 40 : 160;
        picture(name, [&](int x, int y, uint8_t* p) {
            p[0] = uint8_t(x * 7 + y), p[1] = shade, p[2] = uint8_t(y * 3), p[3] = 255;
        });
    }
    // A bar and rails, soft where they meet the window onto the board.
    picture("frame", [](int x, int y, uint8_t* p) {
        bool const solid = y < 64 || x < 10 || x >= 306;
        bool const soft = !solid && (y < 72 || x < 14 || x >= 302);
        p[0] = uint8_t(x), p[1] = uint8_t(200 - y / 4), p[2] = 90;
        p[3] = solid ? 255 : soft ? uint8_t(60 + (x + y) % 150) : 0;
    });
    AssetRepository& assets = *AssetRepository::Instance();
    onPointer<IBlockGameHud> one(
        new DefaultBlockGameHud(g.view.get(), assets._get<Texture2D>("back_one"), assets._get<Texture2D>("frame")));
    onPointer<IBlockGameHud> two(
        new DefaultBlockGameHud(g.view.get(), assets._get<Texture2D>("back_two"), assets._get<Texture2D>("frame")));
    g.view->setHud(one, 0.0f);
    g.view->setHud(two, 0.5f);
    g.view->setFocusBlock(onVector2(0, 7));
    // A block dragged up under the bar, drawn with the board.
    g.view->unsafeSetBlockVisualPosition(onVector2(0, 7), onVector2(60, 40));

    auto plainFrame = [&](std::vector<std::pair<Texture2D*, float>> const& backs, Texture2D& frame,
                          std::vector<float> const& alphas) {
        auto plain = [](Texture2D& texture, float alpha) {
            float vertices[] = {0, 0, 0, 320, 0, 0, 0, 480, 0, 320, 480, 0};
            float coordinates[] = {0, 0, texture.maxS(), 0, 0, texture.maxT(), texture.maxS(), texture.maxT()};
            vyglColor4f(1, 1, 1, alpha);
            vyglBindTexture(texture.name());
            vyglRenderQuad(vertices, coordinates, nullptr);
            vyglColor4f(1, 1, 1, 1);
        };
        EGLWrapper::beginScene();
        Setup2DRenderingState portrait(false);
        vyglBlendingSet(kVyglBlendingAlpha);
        for (auto const& [back, alpha] : backs)
            plain(*back, alpha);
        g.view->renderBoard();
        for (float alpha : alphas) {
            plain(frame, alpha);
            vyglColor4f(1, 1, 1, alpha);
            g.view->renderForegroundHud(alpha);
            vyglColor4f(1, 1, 1, 1);
        }
        g.view->renderEffects();
        vyglFlush();
    };
    auto pixels = [] {
        std::vector<uint8_t> rgba(320 * 480 * 4);
        glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    auto differing = [](std::vector<uint8_t> const& a, std::vector<uint8_t> const& b) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    };
    ns::Ref<Texture2D> backOne = assets._get<Texture2D>("back_one").get(),
                       backTwo = assets._get<Texture2D>("back_two").get(),
                       frame = assets._get<Texture2D>("frame").get();

    g.view->getHud()->tick(0.25f); // half way through the cross-fade
    drawFrame();
    std::vector<uint8_t> const fading = pixels();
    plainFrame({{backOne.get(), 0.5f}, {backTwo.get(), 0.5f}}, *frame, {0.5f, 0.5f});
    EXPECT_EQ(differing(fading, pixels()), 0u);

    g.view->getHud()->tick(0.5f); // the first display is gone
    ASSERT_FALSE(g.view->getHud()->hasPreviousHud());
    float const alpha = g.view->getHud()->getTransitionProgress();
    drawFrame();
    std::vector<uint8_t> const whole = pixels();
    plainFrame({{backTwo.get(), alpha}}, *frame, {alpha});
    EXPECT_EQ(differing(whole, pixels()), 0u);
    // Under the bar only the frame shows; through the soft edge, the background.
    EXPECT_TRUE(near(pixel(200, 30), {200, uint8_t(200 - 30 / 4), 90, 255}, 1));
}

TEST_F(BoardDrawing, ScriptedGameDragPopsWithEffectsAndOrbsAndATiltTurnsTheBoard)
{
    auto& g = start({"", "", "", "", "", "", "", "FFWFN.", "EWENSE"});
    // The notices' font: any TrueType file under the game's font name.
    std::filesystem::copy_file(cg::Font::pathForName("ArialMT"), quelm::test::MediaTestBundle::path() / "itcblkad.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    EffectFactory::Initialize();
    g.view->setOrbAnchorPoint("score", onVector2(40, 20));
    g.view->setOrbAnchorPoint("fire", onVector2(280, 20));
    std::filesystem::path const shots = std::filesystem::temp_directory_path() / "quelm-board-view-shots";
    std::filesystem::create_directories(shots);
    auto screenshot = [&](char const* name) {
        drawFrame();
        std::vector<uint8_t> rgba(320 * 480 * 4);
        glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint8_t> flipped(rgba.size());
        for (int y = 0; y < 480; ++y)
            std::copy_n(&rgba[std::size_t((479 - y) * 320 * 4)], 320 * 4, &flipped[std::size_t(y * 320 * 4)]);
        ns::Ref<cg::Image> image = cg::Image::createWithPremultipliedRGBA(
            flipped.data(), 320, 480, cg::ColorSpace::DeviceRGB, cg::kImageAlphaPremultipliedLast);
        EXPECT_TRUE(image->writePNG((shots / name).string()));
    };
    screenshot("0-start.png");

    // The player drags the water block at (2, 7) half a pitch to the right: it swaps with the
    // fire block, and the three fire blocks at the left of row 7 match within the same touch.
    onVector2 const from = g.view->getGridCellStaticPosition(2, 7);
    g.view->chooseBlockAt(from);
    g.view->moveChosenBlockTo(from + onVector2(24.0f, 0.0f));
    g.model->updateBlockStatesNow();
    g.view->resetAllChosenBlocks();
    EXPECT_EQ(bgtest::picture(*g.data)[7], "FFFWN.");
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(g.data->getBlockAtLocation(x, 7).getStatus(), BlockInstance::Popping) << x;
    // The wisps gather on the popping blocks (effect layer 1, anchored to each block).
    EXPECT_TRUE(g.view->getEffectLayer(BlockGameBoardView::kParticleLayerEffects).hasComponents());
    screenshot("1-readying.png");

    // The blocks pop: shatter pieces on the board, orbs leaving each block for the anchors.
    bool popped = false;
    for (int frame = 0; frame < 120 && !popped; ++frame) {
        g.tick(1.0f / 60.0f);
        popped = g.view->getEffectLayer(BlockGameBoardView::kParticleLayerScreen).hasComponents();
    }
    ASSERT_TRUE(popped);
    screenshot("2-popped.png");
    auto orbs = g.view->getEffectLayer(BlockGameBoardView::kParticleLayerScreen)
                    .getComponentsDescendantFrom(&ParticleSystem::s_RTTI);
    ASSERT_FALSE(orbs.empty());
    for (auto const& orb : orbs) {
        onVector2 const at = onCheckedCast<ParticleSystem>(orb.get())->getPosition();
        bool nearAPoppedBlock = false;
        for (int x = 0; x < 3; ++x)
            nearAPoppedBlock |= (at - g.view->getGridCellStaticPosition(x, 7)).Length() < 3.5f; // 2.3 diagonally
        EXPECT_TRUE(nearAPoppedBlock) << at.x << ", " << at.y;
    }
    // Each popped block breaks into nine pieces of its own picture, flying apart.
    auto pieces = g.view->getEffectLayer(BlockGameBoardView::kParticleLayerEffects)
                      .getComponentsDescendantFrom(&ParticleSystem::s_RTTI);
    int shattered = 0;
    for (auto const& c : pieces) {
        ParticleSystem const* system = onCheckedCast<ParticleSystem>(c.get());
        if (system->getParticles().size() != 9)
            continue;
        ++shattered;
        float spread = 0.0f;
        for (Particle const& p : system->getParticles())
            spread = std::max(spread, (p.mPosition - system->getPosition()).Length());
        EXPECT_GT(spread, 10.0f);
    }
    EXPECT_GE(shattered, 1);
    // Shatter pieces of the fire blocks' picture fly about the popped cells.
    int redPixels = 0;
    for (int y = 400; y < 480; ++y)
        for (int x = 0; x < 160; ++x) {
            Pixel const p = pixel(x, y);
            redPixels += p.r > 150 && p.g < 80 && p.b < 80;
        }
    EXPECT_GT(redPixels, 50);

    // Let everything land, then tilt the device to landscape left: the board turns a quarter.
    g.run(3.0f);
    g.orientation->onAngleChanged(kPi);
    g.run(1.0f);
    EXPECT_NEAR(g.view->getBlockVisualAngle(), kPi / 2.0f, 1e-5f);
    screenshot("3-tilted.png");
    bool checked = false;
    for (int x = 0; x < 6 && !checked; ++x)
        for (int y = 0; y < 8 && !checked; ++y) {
            if (g.data->isBlockEmpty(x, y) || g.data->getBlockAtLocation(x, y).getStatus() != BlockInstance::Movable)
                continue;
            onVector2 const c = g.view->getBlockCurrentPosition(x, y);
            EXPECT_TRUE(near(pixel(int(c.x) + 19, int(c.y)), {255, 255, 255, 255}, 4)) << x << "," << y;
            checked = true;
        }
    EXPECT_TRUE(checked);
    EffectFactory::Shutdown();
}
