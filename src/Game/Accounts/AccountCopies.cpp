#include "Game/Accounts/AccountCopies.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Host/Foundation/FileManager.h"
#include "Host/Foundation/Log.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "Kernel/IO/ISerializer.h"
#include "Kernel/Xml/XmlWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace AccountCopies {

namespace {

// The name of the account file's element that says who the account is on the service, which
// installation wrote it last and when it was last played (a stored format: the name stays).
constexpr std::string_view kIdentityElement = "specification";

// The account's progress as text: its tree without the identity element.
std::string progressOf(PlayerAccount& account)
{
    onPointer<XmlWriter> writer(new XmlWriter("account"));
    account.save(writer.get());
    std::string document = writer->buildAndGetDocument();
    std::string const open = "<" + std::string(kIdentityElement) + ">";
    std::string const close = "</" + std::string(kIdentityElement) + ">";
    size_t const start = document.find(open);
    size_t const end = document.find(close);
    if (start != std::string::npos && end != std::string::npos && end > start)
        document.erase(start, end + close.size() - start);
    return document;
}

bool gameCountsAtLeast(Statistics::Game const& one, Statistics::Game const& other)
{
    return one.mNumBlocksPopped >= other.mNumBlocksPopped && one.mNumGamesStarted >= other.mNumGamesStarted &&
           one.mNumGamesFailed >= other.mNumGamesFailed && one.mNumGamesCompleted >= other.mNumGamesCompleted &&
           one.mNumGamesCancelled >= other.mNumGamesCancelled && one.mTotalTimePlayed >= other.mTotalTimePlayed;
}

bool characterCountsAtLeast(CharacterDescriptor const& one, CharacterDescriptor const& other)
{
    if (one.getNumCompletedChallenges() < other.getNumCompletedChallenges())
        return false;
    std::vector<unsigned int> const& levels = one.getUnlockableGroupLevels();
    std::vector<unsigned int> const& otherLevels = other.getUnlockableGroupLevels();
    for (size_t i = 0; i < otherLevels.size(); ++i)
        if ((i < levels.size() ? levels[i] : 0u) < otherLevels[i])
            return false;
    std::vector<int> const& hints = one.getViewedHints();
    for (int hint : other.getViewedHints())
        if (std::find(hints.begin(), hints.end(), hint) == hints.end())
            return false;
    return true;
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
    std::filesystem::path const folder =
        std::filesystem::path(TransactionalSaveFile::getSavePathForFile(kBackupPrefix)).parent_path();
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
    if (sameProgress(local.account, service.account))
        return Outcome::TakeService;
    bool const bothKnown = local.basedOnRevision != 0 && service.revision != 0;
    if (!local.changedSinceBase) {
        // Nothing here that the service lacks, unless its copy is older than the one this
        // installation was last in step with (a service restored from a backup).
        return bothKnown && service.revision < local.basedOnRevision ? Outcome::KeepLocal : Outcome::TakeService;
    }
    if (bothKnown)
        return service.revision <= local.basedOnRevision ? Outcome::KeepLocal : Outcome::Choose;
    // Without revisions on both sides the counters tell whether the local copy can have come
    // from the service's by playing on.
    return countsAtLeast(local.account, service.account) ? Outcome::KeepLocalKeepingService : Outcome::Choose;
}

bool sameProgress(PlayerAccount& one, PlayerAccount& other) { return progressOf(one) == progressOf(other); }

bool countsAtLeast(PlayerAccount& one, PlayerAccount& other)
{
    Statistics const& a = one.stats();
    Statistics const& b = other.stats();
    if (!gameCountsAtLeast(a.mMining, b.mMining) || !gameCountsAtLeast(a.mAlchemy, b.mAlchemy) ||
        !gameCountsAtLeast(a.mSmithing, b.mSmithing) || !gameCountsAtLeast(a.mArenaCreateGhost, b.mArenaCreateGhost))
        return false;
    if (a.mLevelsEarned < b.mLevelsEarned || a.mNumItemsPurchased < b.mNumItemsPurchased ||
        a.mTownMapLaunches < b.mTownMapLaunches || a.mWorldMapLaunches < b.mWorldMapLaunches ||
        a.mArenaMapLaunches < b.mArenaMapLaunches || a.mMiningDetailsLaunches < b.mMiningDetailsLaunches ||
        a.mSmithDetailsLaunches < b.mSmithDetailsLaunches || a.mStoreScreenLaunches < b.mStoreScreenLaunches)
        return false;
    onPointer<CharacterDescriptor> const mine = one.getCharacter();
    onPointer<CharacterDescriptor> const theirs = other.getCharacter();
    if (!theirs)
        return true;
    return mine && characterCountsAtLeast(*mine, *theirs);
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
                                        bool* written)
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
    // is kept once.
    if (std::optional<std::string> kept = alreadyKept(bytes)) {
        ns::logInfo("The account copy not chosen is already kept in %s", kept->c_str());
        return kept;
    }
    std::string const path = backupPath(nowSeconds);
    // Written as the saves are (a temporary file, flushed, then renamed): a crash or a full disk
    // never leaves a copy cut short under the name, as if it were the record of that progress.
    std::string error;
    if (!ns::FileManager::defaultManager().writeFile(path, bytes, &error)) {
        ns::logError("The account copy not chosen could not be written: %s", error.c_str());
        return std::nullopt;
    }
    ns::logInfo("The account copy not chosen is kept in %s", path.c_str());
    if (written)
        *written = true;
    return path;
}

} // namespace AccountCopies
