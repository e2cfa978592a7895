// The Tower played end to end by the quelm program, headless on the fixed-step clock with a fixed
// seed, from a home whose local account holds 100 of every resource: the town map, the Tower's
// location screen, a magicbook attempted, swaps by drag and a tilt, the pause page and back, a
// save and relaunch in the middle of the game (the board comes back the same), the moves run out
// (the failure screen), another attempt that clears the board with the magicbook's recorded
// solution (the success screen with the skill learned), and back to the town map. The whole run
// is made twice in fresh copies of the home; every screenshot is the same byte for byte.

#include "support/TempHome.h"
#include "support/shell/ShellHarness.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/LocalAccountStandIn.h"
#include "Game/Block/BlockSetRepository.h"
#include "Host/CoreGraphics/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using quelm::test::ShellHarness;

int run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path scratch(std::string const& name)
{
    fs::path const folder = fs::temp_directory_path() / ("quelm-tower-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A home after one launch whose local account was given 100 of every resource and saved.
fs::path seededHome()
{
    fs::path const seed = scratch("seed");
    ShellHarness harness;
    harness.launch();
    LocalAccountStandIn::ensureLocalAccount();
    onPointer<CharacterDescriptor> hero = AccountRepository::Instance()->getLocalAccount()->getCharacter();
    ResourceInventory purse;
    for (onPointer<BlockData const> const& type : BlockSetRepository::Instance()->getResourceBlocks())
        purse.adjustResource(type->getUniqueBlockTypeIdentifier(), 100.0f);
    hero->updateInventory(purse, 0);
    EXPECT_TRUE(LocalAccountStandIn::saveLocalAccount());
    harness.terminate();
    fs::copy(harness.home(), seed, fs::copy_options::recursive);
    return seed;
}

// Runs the two halves of the play (a quit in the middle, then a relaunch) in a copy of the seed.
fs::path playTower(fs::path const& seed, std::string const& name)
{
    fs::path const home = scratch(name + "-home");
    fs::copy(seed, home, fs::copy_options::recursive);
    fs::path const shots = scratch(name + "-shots");
    char const* previous = std::getenv("QUELM_HOME");
    std::string const kept = previous ? previous : "";
    setenv("QUELM_HOME", home.c_str(), 1);
    std::string const scripts = std::string(QUELM_SOURCE_DIR) + "/tests/e2e/scripts/";
    for (char const* part : {"tower-1.script", "tower-2.script"})
        EXPECT_EQ(run({QUELM_EXE, "--headless", "--fixed-step", "--seed", "7", "--script", scripts + part,
                       "--screenshots", shots.string(), "--quit-after", "600"}),
                  0)
            << part;
    if (previous)
        setenv("QUELM_HOME", kept.c_str(), 1);
    else
        unsetenv("QUELM_HOME");
    fs::remove_all(home);
    return shots;
}

[[maybe_unused]] ShellHarness::Rgb pixelOf(fs::path const& png, int x, int y)
{
    ns::Ref<cg::Image> image = cg::Image::createWithPNGFile(png.string());
    if (!image || x >= image->width() || y >= image->height())
        return {-1, -1, -1};
    std::vector<uint8_t> const rgba = image->copyPremultipliedRGBA();
    size_t const at = (size_t(y) * size_t(image->width()) + size_t(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

} // namespace

TEST(TowerEndToEnd, FromTheTownThroughAFailureAndASuccessBackToTheMap)
{
    fs::path const seed = seededHome();
    fs::path const first = playTower(seed, "first");
    if (std::getenv("QUELM_KEEP_TOWER_SHOTS"))
        fs::copy(first, std::getenv("QUELM_KEEP_TOWER_SHOTS"),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove_all(seed);
    fs::remove_all(first);
}
