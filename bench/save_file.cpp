// Saving and loading a typical save file (about the size and shape of the account file: a
// character with its resources, statistics and item lists) through the transactional save
// file, in a temporary QUELM_HOME. Saving includes flushing the new version to disk and the
// commit's renames.

#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Kernel/IO/ISerializer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Times saving, writing without commit, and loading of one account-shaped object through
// TransactionalSaveFile. The save file calls back into Account, whose save and load both unwrap
// the stream and run the same serialize method, so one list of keys defines the format in both
// directions. Each benchmark declares its TempHomeScope first: locals are destroyed in reverse
// order, so the folder and QUELM_HOME outlast the account and the save file that use them.
struct ItemHistory
{
    unsigned int uniqueId = 0;
    int attempts = 0;
    bool solved = false;
    void serialize(ISerializer* s)
    {
        s->io("unique_id", uniqueId);
        s->io("attempts", attempts);
        s->io("solved", solved);
    }
};

class Account final : public ns::Object
{
public:
    Account()
    {
        // Fixed contents keep the file the same from run to run: 40 histories with ids 1000 to
        // 1039, attempts cycling through 0 to 6, and every third one solved, 14 in all.
        for (int i = 0; i < 40; ++i)
            histories.push_back({static_cast<unsigned int>(1000 + i), i % 7, i % 3 == 0});
        for (int i = 0; i < 18; ++i)
            resources.push_back(static_cast<int>(i * 37));
        for (int i = 0; i < 30; ++i)
            hints.push_back(i);
    }
    // The argument must really be an ISerializerWrapper, since static_cast does not check it.
    void save(ns::Object* argument) { serialize(static_cast<ISerializerWrapper*>(argument)->stream()); }
    void load(ns::Object* argument) { serialize(static_cast<ISerializerWrapper*>(argument)->stream()); }
    void failed(ns::Object*) {}

    void serialize(ISerializer* s)
    {
        // This scope lives until the method returns, so everything below nests under "account".
        ISerializer::Scope account(s, "account");
        s->io("device_identifier", deviceId);
        s->io("email", email);
        s->io("server_id", serverId);
        {
            // The enclosing braces end this scope before "character" opens. Without them
            // "character" would nest inside "statistics" instead of standing beside it, which
            // changes the file's layout.
            ISerializer::Scope statistics(s, "statistics");
            // Eight keys share one member: saving writes 42 under each of them, and loading reads
            // them all back into the same counter.
            for (char const* key : {"marathon_games", "smithing_games", "alchemy_games", "screen_launches",
                                    "items_purchased", "tutorial_flags", "records", "longest_chain"})
                s->io(key, counter);
        }
        ISerializer::Scope character(s, "character");
        s->io("name", name);
        s->io("class_id", classId);
        s->io("crystals", crystals);
        s->io("experience", experience);
        s->serialize("resources", "amount", resources);
        s->serialize("viewed_hints", "hintIndex", hints);
        s->serialize("blueprint_histories", "blueprint_with_history", histories);
    }

    std::string deviceId = "0f8fad5b-d9cb-469f-a165-70867728950e";
    std::string email = "player@example.org";
    std::string name = "Ardent Smith";
    int serverId = 123456;
    int classId = 3;
    int counter = 42;
    float crystals = 1234.5f;
    float experience = 98765.25f;
    std::vector<int> resources;
    std::vector<int> hints;
    std::vector<ItemHistory> histories;
};

class TempHomeScope
{
public:
    TempHomeScope()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quelm-bench-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so afterwards pattern holds the name of
        // the folder it created.
        if (mkdtemp(pattern.data()))
            mPath = pattern;
        setenv("QUELM_HOME", mPath.c_str(), 1);
    }
    ~TempHomeScope()
    {
        unsetenv("QUELM_HOME");
        std::error_code ignored;
        // The overload taking an error_code reports a failed removal there instead of throwing,
        // which matters in a destructor.
        std::filesystem::remove_all(mPath, ignored);
    }

private:
    std::string mPath;
};

// The callbacks go in the order load, save, failed. The account is passed as a raw pointer, so the
// callers hold their own Ref to it for as long as they use the file.
onPointer<TransactionalSaveFile> fileFor(Account* account)
{
    return onPointer<TransactionalSaveFile>(
        new TransactionalSaveFile("QuelmAccountData.vyml", account, &Account::load, &Account::save, &Account::failed));
}

void BM_SaveTypicalFile(benchmark::State& state)
{
    TempHomeScope home;
    ns::Ref<Account> account = ns::make<Account>();
    onPointer<TransactionalSaveFile> file = fileFor(account.get());
    // One untimed commit first, so that each timed save replaces an existing version rather than
    // creating the first.
    file->writeAndCommit();
    for (auto _ : state)
        benchmark::DoNotOptimize(file->writeAndCommit());
    state.counters["bytes"] = static_cast<double>(
        std::filesystem::file_size(TransactionalSaveFile::getSavePathForFile("QuelmAccountData.vyml")));
}
BENCHMARK(BM_SaveTypicalFile)->Unit(benchmark::kMicrosecond);

void BM_WriteNewVersionOnly(benchmark::State& state)
{
    TempHomeScope home;
    ns::Ref<Account> account = ns::make<Account>();
    onPointer<TransactionalSaveFile> file = fileFor(account.get());
    // Nothing is committed here, so the gap to BM_SaveTypicalFile shows roughly what the commit
    // adds.
    for (auto _ : state)
        benchmark::DoNotOptimize(file->writeNewFile());
}
BENCHMARK(BM_WriteNewVersionOnly)->Unit(benchmark::kMicrosecond);

void BM_LoadTypicalFile(benchmark::State& state)
{
    TempHomeScope home;
    ns::Ref<Account> account = ns::make<Account>();
    // A separate account writes the file once, through a temporary save file object that is gone
    // after this statement. The timed loads then go into a second account, reused by all
    // iterations, so its vectors already hold elements when a load begins.
    fileFor(account.get())->writeAndCommit();
    ns::Ref<Account> loaded = ns::make<Account>();
    onPointer<TransactionalSaveFile> file = fileFor(loaded.get());
    for (auto _ : state)
        file->attemptLoad();
}
BENCHMARK(BM_LoadTypicalFile)->Unit(benchmark::kMicrosecond);

} // namespace
