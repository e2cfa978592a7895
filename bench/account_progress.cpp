// What telling a played copy from one only looked at costs: the fingerprint of an account's
// progress (taken with each upload's copy, and for each copy met at a download) beside the upload's
// own XML copy of the same account. The account holds a played character: crystals, resources,
// forty blueprints with tries, hints seen and a season of statistics.

#include "Game/Accounts/AccountProgress.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/Blueprint.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/InventoryItemRepository.h"
#include "Game/ItemCatalogues.h"
#include "Game/UnlockablesRepository.h"
#include "Kernel/Resource/ResourceIdRepository.h"
#include "Kernel/Xml/XmlWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The catalogues an account needs, in a temporary QUELM_HOME (the installation's identifier).
class Catalogues
{
public:
    // QUELM_HOME is set before the first Initialize, so that each catalogue starts up with the
    // temporary directory already in place.
    Catalogues()
    {
        // mkdtemp writes the final name over the six X characters, so it needs a writable string,
        // and pattern holds the real path afterwards. On failure mHome stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "quelm-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            mHome = pattern;
        // The last argument replaces a value the caller's environment already holds.
        setenv("QUELM_HOME", mHome.c_str(), 1);
        BlockSetRepository::Initialize();
        CharacterClassificationRepository::Initialize();
        UnlockablesRepository::Initialize();
        InventoryItemRepository::Initialize();
        ScrollRepository::Initialize();
        ResourceIdRepository::Initialize();
    }
    // Shuts the catalogues down in the reverse of their start order. The variable and the
    // directory go last, when no catalogue is left to use them.
    ~Catalogues()
    {
        ResourceIdRepository::Shutdown();
        ScrollRepository::Shutdown();
        InventoryItemRepository::Shutdown();
        UnlockablesRepository::Shutdown();
        CharacterClassificationRepository::Shutdown();
        BlockSetRepository::Shutdown();
        unsetenv("QUELM_HOME");
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(mHome, ignored);
    }

private:
    std::string mHome;
};

// Needs a live Catalogues, because the blueprints are registered in the item repository. Both
// benchmarks declare the catalogues first, so the account is released before they shut down.
onPointer<PlayerAccount> playedAccount()
{
    onPointer<PlayerAccount> account(new PlayerAccount(1u, "Ardent Smith"));
    CharacterDescriptor& character = *account->getCharacter();
    ResourceInventory mined;
    // Amounts rise by 37 from 0 for resource 0 to 629 for resource 17.
    for (int resource = 0; resource < 18; ++resource)
        mined.adjustResource(resource, static_cast<float>(resource * 37));
    character.updateInventory(mined, 1234);
    for (int i = 0; i < 40; ++i) {
        onPointer<IInventoryItem> blueprint(
            new Blueprint(ResourceInventory(), ResourceInventory(), 60.0f, 100, -1, "bp.png", "Blueprint", "", 0));
        // Registered before the character gets it, so the inventory refers to an item the
        // repository knows. The cast below holds because the object was created as a Blueprint.
        InventoryItemRepository::Instance()->registerItem(blueprint);
        onPointer<Blueprint const> owned(static_cast<Blueprint const*>(blueprint.get()));
        character.addItemToInventory(owned);
        for (int tries = 0; tries < i % 7; ++tries)
            character.incrementBlueprintTries(owned);
    }
    for (int hint = 0; hint < 30; ++hint)
        character.setHintViewed(hint);
    Statistics& stats = account->stats();
    // The values are given by position, so they depend on the order of the statistics' fields.
    stats.mMining = {52000, 310, 120, 150, 40, 86000.5, 1800.25};
    stats.mSmithing = {9000, 60, 30, 20, 10, 12000.5, 900.25};
    stats.mAlchemy = {7000, 45, 20, 15, 10, 9000.5, 700.25};
    stats.mWorldMapLaunches = 400;
    stats.mTownMapLaunches = 380;
    stats.mLevelsEarned = 24;
    stats.mNumItemsPurchased = 40;
    return account;
}

void BM_UploadCopy(benchmark::State& state)
{
    Catalogues catalogues;
    onPointer<PlayerAccount> account = playedAccount();
    size_t bytes = 0;
    for (auto _ : state) {
        // A new writer for each pass keeps every document to one account. Its construction is part
        // of the measured time.
        onPointer<XmlWriter> writer(new XmlWriter("account"));
        account->save(writer.get());
        std::string document = writer->buildAndGetDocument();
        bytes = document.size();
        benchmark::DoNotOptimize(document);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UploadCopy)->Unit(benchmark::kMicrosecond);

void BM_ProgressFingerprint(benchmark::State& state)
{
    Catalogues catalogues;
    onPointer<PlayerAccount> account = playedAccount();
    for (auto _ : state)
        benchmark::DoNotOptimize(AccountProgress::fingerprintOf(*account));
    // Counted after the loop, so listing the values adds nothing to the measured time.
    state.counters["values"] = static_cast<double>(AccountProgress::valuesOf(*account).size());
}
BENCHMARK(BM_ProgressFingerprint)->Unit(benchmark::kMicrosecond);

} // namespace
