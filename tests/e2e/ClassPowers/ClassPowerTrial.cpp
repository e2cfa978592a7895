/*
 * Builds a small block game from a picture made of letters, starts it inside the running program
 * and reads its board back as the same kind of picture. startTrial stores the picture in
 * nextBoard() before it asks for the state, because the registered factory function takes no
 * parameters and finds its board there. The factory queues the assets, wires model and view
 * together and hands both over as components. From then on the lookups find them by type in the
 * current game.
 */
#include "ClassPowerTrial.h"

#include "Game/BlockGame/Policies/EquipmentPolicies.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include <cstdlib>

namespace {

using namespace cptrial;

// The board view drawn as the modes draw it: in the portrait 2D drawing space.
class TrialView : public BlockGameBoardView
{
public:
    TrialView()
        : BlockGameBoardView(onVector2(15.0f, 79.0f), 46, 2, true, onVector2(270.0f, 10.0f),
                             BlockSetRepository::Instance()->getResourceBlockPopSounds(), false)
    {}
    void render() override
    {
        // A named local, so it lives until the base view has drawn.
        Setup2DRenderingState portrait(false);
        BlockGameBoardView::render();
    }
};

// The names given here are the keys for later lookups: the state fetches "tex_hud_background" and
// "tex_hud_border" by them.
void queueTrialAssets()
{
    onPointer<AssetPack> pack(new AssetPack(24));
    pack->add<Texture2D>("tex_hud_background", "hud_background_mining.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_hud_border", "hud_border_mining.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_progress_bar_frame", "PowerBar.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_progress_bar_fill", "PowerBar_Filled.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_progress_bar_endcap", "PowerBar_Glow.png", kAssetPriorityHigh);
    pack->add<Texture2D>("tex_pause_button", "Pause_Button.png", kAssetPriorityHigh);
    if (BlockSetRepository* catalogue = BlockSetRepository::Instance()) {
        catalogue->addResourceBlockAssets(*pack);
        catalogue->addToolBlockAssets(*pack);
        catalogue->addSupportingBlockAssets(*pack);
        // Every class power's pictures and sounds up front, so the first frames show them.
        for (onPointer<BlockData const> const& wild : catalogue->getWildBlocks())
            wild->queueLoadPoppingAssets(false);
    }
    pack->queueLoadingAll();
}

onPointer<ComponentContainer> createClassPowerTrialState(onPointer<ObjectFactory::IParameters>)
{
    queueTrialAssets();
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    // Wired afresh as the Mine does it.
    catalogue->clearAllBlockBehaviors();
    catalogue->enableCraftingBehaviors();

    std::vector<std::string> const& rows = nextBoard();
    // Indexed column first, unlike the picture. Each cell starts as 5, the id typeIdFor gives for
    // '.', so short or missing rows stay empty. With "zFF..." as picture row 4, grid[0][4] becomes
    // 11 and grid[1][4] and grid[2][4] become 0.
    std::vector<std::vector<int>> grid(6, std::vector<int>(9, 5));
    for (int r = 0; r < 9 && r < int(rows.size()); ++r)
        for (int c = 0; c < 6 && c < int(rows[std::size_t(r)].size()); ++c)
            grid[std::size_t(c)][std::size_t(r)] = typeIdFor(rows[std::size_t(r)][std::size_t(c)]);

    // Static, so it outlives each state built here; trials in one process share it.
    static Statistics::Game statistics;
    // The 6 columns and 9 rows must agree with the grid above.
    onPointer<BlockGameData> data(
        new BlockGameData(catalogue->getMiningBlockSetWithFrequencies(), 6, 9, statistics, nullptr));
    onPointer<IScorePolicy> score(new NoTrackingScorePolicy());
    onPointer<bgtest::TestTurnPolicy> turn(new bgtest::TestTurnPolicy(score.get()));
    onPointer<BlockGameModel> model(new BlockGameModel(
        data, nullptr, nullptr, new PredefinedSetupPolicy(grid), turn, new NoRefreshRefreshPolicy(turn),
        new TimeAndTopOptionsGameOver(turn.get(), 0, 0, 0.0f, 0.0f, false), new WithGravityGridCollapsePolicy(),
        new ByOrientationBlockMovePolicy(), new WithWorldGravityOrientationPolicy(20.0f),
        new EquipmentDoesNothingPolicy(), score, new NoRecordingRecordPolicy()));
    onPointer<TrialView> view(new TrialView());
    AssetRepository* assets = AssetRepository::Instance();
    view->setHud(new DefaultBlockGameHud(view.get(), assets->_get<Texture2D>("tex_hud_background"),
                                         assets->_get<Texture2D>("tex_hud_border")),
                 0.0f);
    onPointer<ComponentContainer> state(new ComponentContainer);
    state->addComponent(onPointer<IGameComponent>(view));
    state->addComponent(onPointer<IGameComponent>(model));
    return state;
}
// The registrar's name is made from the function's name, and startTrial spells it out, so rename
// them together.
OBJECT_FACTORY_DECLARE_REGISTRAR(createClassPowerTrialState);
OBJECT_FACTORY_IMPLEMENT_REGISTRAR(createClassPowerTrialState, ObjectFactory::NoParameters);

char letterFor(onPointer<BlockData const> const& type)
{
    if (!type)
        return '?';
    // A letter's position is its type id, the reverse of typeIdFor: 'F' is 0, '.' is 5, 'z' is 11.
    // Change both together.
    static char const letters[] = "FWENS.otidaz";
    int const id = type->getUniqueBlockTypeIdentifier();
    return id >= 0 && id < 12 ? letters[id] : '?';
}

} // namespace

namespace cptrial {

Game* game(ShellHarness& shell) { return shell.app().getCurrentGame(); }

onPointer<BlockGameModel> model(ShellHarness& shell)
{
    Game* running = game(shell);
    return running ? running->findComponentByType<BlockGameModel>() : onPointer<BlockGameModel>();
}

// Gives a bare pointer that does not keep the view alive, so fetch it afresh instead of holding it
// across frames. Null when no game runs.
BlockGameBoardView* view(ShellHarness& shell)
{
    Game* running = game(shell);
    return running ? running->findComponentByType<BlockGameBoardView>().get() : nullptr;
}

std::vector<std::string> board(ShellHarness& shell)
{
    std::vector<std::string> rows;
    // Fills rows by reference, so it counts on onGameThread returning only after the work is done.
    // Without a model the result is an empty list.
    shell.onGameThread([&] {
        onPointer<BlockGameModel> m = model(shell);
        if (!m)
            return;
        BlockGameData& data = *m->getBlockGameData();
        for (int r = 0; r < data.getNumBoardRows(); ++r) {
            std::string row;
            for (int c = 0; c < data.getNumBoardColumns(); ++c)
                row += letterFor(data.getBlockTypeAtLocation(c, r));
            rows.push_back(row);
        }
    });
    return rows;
}

// A failed ASSERT leaves only this function; the calling test goes on unless it checks for fatal
// failures.
void startTrial(ShellHarness& shell, std::vector<std::string> const& rows)
{
    nextBoard() = rows;
    shell.launch();
    shell.frameFor(0.3);
    ASSERT_TRUE(shell.frameUntil([&] { return MapView::framesDrawn() > 3; })) << "map not shown";
    FrontController::startFullScreenGameWithState(
        ObjectFactoryRegistrarcreateClassPowerTrialState::sAutoRegistrar,
        onPointer<ObjectFactory::IParameters>(new ObjectFactory::NoParameters), 3);
    // Wait for the panel to appear first, or the loop below would see a count of 0 and end at
    // once.
    ASSERT_TRUE(shell.frameUntil([&] { return LoadingPanel::count() == 1; })) << "no loading panel";
    // "Click to Continue" shows once every queued picture and sound has loaded.
    for (int i = 0; i < 40 && LoadingPanel::count() > 0; ++i) {
        // At most 40 rounds of 0.5 seconds, so 20 seconds of frames, with a tap after each.
        shell.frameForUnseen(0.5);
        shell.tap(160, 240);
    }
    ASSERT_TRUE(shell.frameUntil([&] { return LoadingPanel::count() == 0 && view(shell) != nullptr; }))
        << "state not handed over";
}

} // namespace cptrial
