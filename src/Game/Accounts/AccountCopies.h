#pragma once
// Two copies of one account meet when this installation downloads the service's copy: the local
// one, based on the service revision it was last in step with (0 when this installation never
// learnt one), and the service's, at the revision the download names. Whichever is simply the
// other's successor is kept without a question; when both went on since they last met, the
// player chooses, and the copy not chosen is written to a file of its own in the data folder.

#include "Common/onPointer.h"

#include <cstdint>
#include <optional>
#include <string>

class PlayerAccount;

namespace AccountCopies {

enum class Outcome {
    TakeService, // the service's copy is the successor (or the same): it replaces the local one
    KeepLocal,   // the local copy is the successor: it stays and is uploaded
    Choose,      // both went on: the player chooses
};

struct LocalCopy
{
    PlayerAccount& account;
    int64_t basedOnRevision = 0; // 0: not known (a save from before revisions)
    bool changedSinceBase = false;
};

struct ServiceCopy
{
    PlayerAccount& account;
    int64_t revision = 0; // 0: the service named none
};

Outcome meet(LocalCopy const& local, ServiceCopy const& service);

// Both copies hold the same progress (their identity on the service and when they were last
// played aside).
bool sameProgress(PlayerAccount& one, PlayerAccount& other);

// Every counter that only grows (games, blocks, play time, levels and items, challenges,
// mastery levels, hints seen) is at least the other's: `one` can have come from `other`.
bool countsAtLeast(PlayerAccount& one, PlayerAccount& other);

// What the choice shows of a copy.
struct Summary
{
    unsigned int level = 0;
    unsigned int crystals = 0;
    unsigned int gamesPlayed = 0;
    double lastPlayedAt = 0; // seconds since 1970; 0 when not recorded
};
Summary summaryOf(PlayerAccount& account);

// Writes `account`, based on the service's `basedOnRevision` (0: none known), in the form of the
// account save file, so that renaming the file to the save file's name brings it back, as
// AccountCopyNotChosen.<date and time>.vyml in the data folder; its path, or nullopt when it
// could not be written whole.
std::optional<std::string> keepAsBackup(PlayerAccount& account, int64_t basedOnRevision, double nowSeconds);
inline constexpr char const* kBackupPrefix = "AccountCopyNotChosen.";

} // namespace AccountCopies
