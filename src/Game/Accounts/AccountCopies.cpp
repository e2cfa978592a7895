#include "Game/Accounts/AccountCopies.h"

#include "Game/Accounts/AccountProgress.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Host/Foundation/FileManager.h"
#include "Host/Foundation/Log.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "Kernel/IO/ISerializer.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace AccountCopies {

namespace {

// The counts of progress that only grow, by path (a path met again numbered after it).
std::map<std::string, double> countsOf(PlayerAccount& account)
{
    std::map<std::string, double> counts;
    for (AccountProgress::Value const& value : AccountProgress::valuesOf(account)) {
        if (value.kind != AccountProgress::Kind::Counted)
            continue;
        std::string path = value.path;
        while (counts.contains(path))
            path += "+";
        double count = 0;
        std::from_chars(value.text.data(), value.text.data() + value.text.size(), count);
        counts[path] = count;
    }
    return counts;
}

std::filesystem::path dataFolder()
{
    return std::filesystem::path(TransactionalSaveFile::getSavePathForFile(kBackupPrefix)).parent_path();
}

char const* markWord(Untold why) { return why == Untold::ReplacedCharacter ? "replaced-character" : "service-copy"; }

// The mark beside the kept copy at `path` whose notice waits.
std::string markPath(std::string const& path, Untold why)
{
    std::filesystem::path const copy(path);
    return (copy.parent_path() / (std::string(kNoticePrefix) + markWord(why) + "." + copy.filename().string()))
        .string();
}

std::string backupPath(double nowSeconds)
{
    std::time_t const seconds = static_cast<std::time_t>(nowSeconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    std::string const base = TransactionalSaveFile::getSavePathForFile(std::string(kBackupPrefix) + stamp);
    std::string path = base + ".vyml";
    struct stat info;
    for (int n = 2; ::lstat(path.c_str(), &info) == 0; ++n)
        path = base + "-" + std::to_string(n) + ".vyml";
    return path;
}

// A copy kept before with exactly these bytes (a plain file of the data folder named as the
// copies are); nullopt when none.
std::optional<std::string> alreadyKept(std::string_view bytes)
{
    std::error_code error;
    std::filesystem::path const folder = dataFolder();
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string const name = entry->path().filename().string();
        if (name.rfind(kBackupPrefix, 0) != 0 || !name.ends_with(".vyml") || !entry->is_regular_file(error) ||
            entry->is_symlink(error) || entry->file_size(error) != bytes.size())
            continue;
        std::ifstream in(entry->path(), std::ios::binary);
        std::string const held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.good() || in.eof())
            if (held == bytes)
                return entry->path().string();
    }
    return std::nullopt;
}

} // namespace

Outcome meet(LocalCopy const& local, ServiceCopy const& service)
{
    bool const bothKnown = local.basedOnRevision != 0 && service.revision != 0;
    // The service still holds the copy this one is based on (or an older one: a service restored
    // from a backup): nothing went on elsewhere.
    bool const serviceAtBase = bothKnown && service.revision <= local.basedOnRevision;
    // The same progress on both sides: the service's copy, unless it still is the base and this one
    // went on in what was looked at here (kept and handed over, as nothing went on elsewhere).
    if (sameProgress(local.account, service.account))
        return serviceAtBase && local.changedSinceBase ? Outcome::KeepLocal : Outcome::TakeService;
    // Played here: progress made since the base. Without the base's progress, any change counts.
    bool const knownBase = !local.baseProgress.empty();
    bool const playedHere =
        knownBase ? AccountProgress::fingerprintOf(local.account) != local.baseProgress : local.changedSinceBase;
    if (!playedHere) {
        // Nothing here that the service lacks, unless its copy is older than the one this
        // installation was last in step with (a service restored from a backup).
        return bothKnown && service.revision < local.basedOnRevision ? Outcome::KeepLocal : Outcome::TakeService;
    }
    if (serviceAtBase)
        return Outcome::KeepLocal;
    // The service's copy went on from the same base only in what was looked at elsewhere: this
    // copy, played, is its successor.
    if (knownBase && AccountProgress::fingerprintOf(service.account) == local.baseProgress)
        return Outcome::KeepLocal;
    if (bothKnown)
        return Outcome::Choose;
    // Without revisions on both sides the counts tell whether the local copy can have come
    // from the service's by playing on.
    return countsAtLeast(local.account, service.account) ? Outcome::KeepLocalKeepingService : Outcome::Choose;
}

bool sameProgress(PlayerAccount& one, PlayerAccount& other)
{
    return AccountProgress::progressOf(one) == AccountProgress::progressOf(other);
}

bool countsAtLeast(PlayerAccount& one, PlayerAccount& other)
{
    std::map<std::string, double> const mine = countsOf(one);
    for (auto const& [path, count] : countsOf(other)) {
        auto const held = mine.find(path);
        if ((held == mine.end() ? 0.0 : held->second) < count)
            return false;
    }
    return true;
}

bool hasProgress(PlayerAccount& account)
{
    Summary const summary = summaryOf(account);
    Statistics const& stats = account.stats();
    return summary.level > 0 || summary.crystals > 0 || summary.gamesPlayed > 0 || stats.mLevelsEarned > 0 ||
           stats.mNumItemsPurchased > 0;
}

Summary summaryOf(PlayerAccount& account)
{
    Summary summary;
    if (onPointer<CharacterDescriptor> const character = account.getCharacter()) {
        summary.level = character->getNumCompletedChallenges();
        summary.crystals = character->getNumCrystals();
    }
    Statistics const& stats = account.stats();
    summary.gamesPlayed = stats.mMining.mNumGamesStarted + stats.mAlchemy.mNumGamesStarted +
                          stats.mSmithing.mNumGamesStarted + stats.mArenaCreateGhost.mNumGamesStarted;
    summary.lastPlayedAt = account.lastPlayedAt();
    return summary;
}

std::optional<std::string> keepAsBackup(PlayerAccount& account, int64_t basedOnRevision, double nowSeconds,
                                        bool* written, Untold untold)
{
    if (written)
        *written = false;
    onPointer<BinaryMemorySink> memory(new BinaryMemorySink());
    {
        // The writer completes the stream when it goes.
        onPointer<ISerializer> writer(new BinarySdbmKeyedWriter(onPointer<BinarySink>(memory), true));
        // Restored, it is a copy the service may not hold as it is: the next download meets it
        // with the service's, from the revision it was based on.
        AccountRepository::writeAccountFileLayout(
            writer.get(), &account, [] { return false; }, basedOnRevision, false);
    }
    if (memory->hasFailed()) {
        ns::logError("The account copy not chosen could not be put together");
        return std::nullopt;
    }
    std::string_view const bytes(memory->getDataBuffer(), memory->getDataSize());
    // The same copy met again (at every launch until the service holds this installation's)
    // is kept once, and its notice, seen or not, stays as it is.
    if (std::optional<std::string> kept = alreadyKept(bytes)) {
        ns::logInfo("The account copy not chosen is already kept in %s", kept->c_str());
        return kept;
    }
    std::string const path = backupPath(nowSeconds);
    ns::FileManager& files = ns::FileManager::defaultManager();
    std::string error;
    // The mark first: a copy kept without a choice is never on disk without it.
    std::optional<std::string> const mark = untold == Untold::No ? std::nullopt : std::optional(markPath(path, untold));
    if (mark && !files.writeFile(*mark, std::string_view(), &error)) {
        ns::logError("The account copy not chosen could not be marked as not yet told: %s", error.c_str());
        return std::nullopt;
    }
    // Written as the saves are (a temporary file, flushed, then renamed): a crash or a full disk
    // never leaves a copy cut short under the name, as if it were the record of that progress.
    if (!files.writeFile(path, bytes, &error)) {
        ns::logError("The account copy not chosen could not be written: %s", error.c_str());
        if (mark)
            (void)files.removeItemAtPath(*mark);
        return std::nullopt;
    }
    ns::logInfo("The account copy not chosen is kept in %s", path.c_str());
    if (written)
        *written = true;
    return path;
}

std::vector<UntoldCopy> untoldCopies()
{
    std::vector<UntoldCopy> untold;
    std::error_code error;
    std::filesystem::path const folder = dataFolder();
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string const name = entry->path().filename().string();
        if (name.rfind(kNoticePrefix, 0) != 0)
            continue;
        for (Untold const why : {Untold::ReplacedCharacter, Untold::ServiceCopy}) {
            std::string const start = std::string(kNoticePrefix) + markWord(why) + ".";
            if (name.rfind(start, 0) != 0)
                continue;
            std::string const kept = name.substr(start.size());
            std::error_code status;
            std::filesystem::path const copy = folder / kept;
            if (kept.rfind(kBackupPrefix, 0) == 0 && std::filesystem::is_regular_file(copy, status) &&
                !std::filesystem::is_symlink(copy, status))
                untold.push_back({copy.string(), why});
            else
                std::filesystem::remove(entry->path(), status);
        }
    }
    // Named by the time they were kept.
    std::sort(untold.begin(), untold.end(),
              [](UntoldCopy const& a, UntoldCopy const& b) { return a.path < b.path; });
    return untold;
}

bool noteTold(std::string const& path)
{
    bool removed = true;
    for (Untold const why : {Untold::ReplacedCharacter, Untold::ServiceCopy}) {
        std::error_code error;
        std::filesystem::remove(markPath(path, why), error);
        removed = removed && !error;
    }
    return removed;
}

} // namespace AccountCopies
