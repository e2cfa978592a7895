#pragma once
// Two copies of one account meet when this installation downloads the service's copy: the local
// one, based on the service revision it was last in step with (0 when this installation never
// learnt one), and the service's, at the revision the download names. Whichever is simply the
// other's successor is kept without a question; when both were played since they last met, the
// player chooses, and the copy not chosen is written to a file of its own in the data folder. A
// copy was played only when its progress changed (AccountProgress): one that differs only in what
// was looked at (screens opened, tips seen) was not, and gives way to the other.

#include "Common/onPointer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PlayerAccount;

namespace AccountCopies {

enum class Outcome {
    TakeService, // the service's copy is the successor (or the same): it replaces the local one
    KeepLocal,   // the local copy is the successor: it stays and is uploaded
    // Without a revision on one side, the counters say the local copy can be the successor, but
    // both may have gone on from one start: the local copy stays and is uploaded, and the
    // service's, which the upload overwrites, is kept in a file first.
    KeepLocalKeepingService,
    Choose, // both went on: the player chooses
};

struct LocalCopy
{
    PlayerAccount& account;
    int64_t basedOnRevision = 0; // 0: not known (a save from before revisions)
    bool changedSinceBase = false;
    // The progress of the service's copy it is based on (AccountProgress::fingerprintOf); empty
    // when not known, and then any change since the base counts as played.
    std::string baseProgress;
};

struct ServiceCopy
{
    PlayerAccount& account;
    int64_t revision = 0; // 0: the service named none
};

Outcome meet(LocalCopy const& local, ServiceCopy const& service);

// Both copies hold the same progress (what was looked at, their identity on the service and when
// they were last played aside).
bool sameProgress(PlayerAccount& one, PlayerAccount& other);

// Every count of progress that only grows (games, blocks, play time, levels and items,
// challenges, mastery levels, records) is at least the other's: `one` can have come from `other`.
bool countsAtLeast(PlayerAccount& one, PlayerAccount& other);

// Whether the account holds anything played or earned (a character only named holds nothing to
// keep when it is replaced).
bool hasProgress(PlayerAccount& account);

// What the choice shows of a copy.
struct Summary
{
    unsigned int level = 0;
    unsigned int crystals = 0;
    unsigned int gamesPlayed = 0;
    double lastPlayedAt = 0; // seconds since 1970; 0 when not recorded
};
Summary summaryOf(PlayerAccount& account);

// Why a copy was kept without the player choosing, which the player is told once: the character
// this computer played replaced by the account signed in to, or the service's copy that this
// computer's overwrites.
enum class Untold { No, ReplacedCharacter, ServiceCopy };

// Writes `account`, based on the service's `basedOnRevision` (0: none known), in the form of the
// account save file, so that renaming the file to the save file's name brings it back, as
// AccountCopyNotChosen.<date and time>.vyml in the data folder; its path, or nullopt when it
// could not be written whole (it is written to a temporary file, flushed and renamed, so the name
// never holds a copy cut short). Every copy replaced or overwritten with progress the other lacks is
// kept so, chosen by the player or not. A copy kept so before, byte for byte, is not written again:
// its file's path is the answer, and `written` (when given) tells whether a new file was made.
// A copy kept without a choice (`untold`) is marked as such beside it, before it is written, until
// the player has seen its notice (see untoldCopies): nothing else need be written for the notice
// to reach the player, whatever ends the program after the copy is kept.
std::optional<std::string> keepAsBackup(PlayerAccount& account, int64_t basedOnRevision, double nowSeconds,
                                        bool* written = nullptr, Untold untold = Untold::No);
inline constexpr char const* kBackupPrefix = "AccountCopyNotChosen.";
// The mark of a copy whose notice waits: AccountCopyKeptNotice.<why>.<the copy's file name>.
inline constexpr char const* kNoticePrefix = "AccountCopyKeptNotice.";

struct UntoldCopy
{
    std::string path; // the kept copy's file
    Untold why = Untold::No;
};
// The copies kept without a choice whose notice the player has not seen, oldest first, as their
// marks in the data folder say. A mark whose copy is not there (the program ended between the two)
// is removed.
std::vector<UntoldCopy> untoldCopies();
// The player saw the notice of the copy at `path`: its mark goes. False when it could not be
// removed (the notice is told again at the next launch).
bool noteTold(std::string const& path);

} // namespace AccountCopies
