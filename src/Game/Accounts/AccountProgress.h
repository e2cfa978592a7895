#pragma once
// What of an account is the player's progress. One table (fields()) names the account's tree as
// PlayerAccount::serialize writes it, by path, and says what each value is: progress the player
// made (games, crystals, items, levels, time played...), counters of what the player only looked
// at (screens and map zones opened, tips seen), or who and where the account is. Whether a copy
// was played, whether two copies hold the same progress and whether one can have come from the
// other are all read from that table (see AccountCopies): a copy that differs only in what was
// looked at was not played.

#include <span>
#include <string>
#include <string_view>
#include <vector>

class PlayerAccount;

namespace AccountProgress {

enum class Kind {
    // Who the account is on the service, which installation wrote it, when it was last played.
    Identity,
    // Counters of what the player looked at: screens and map zones opened, tips and tutorial
    // pop-ups seen.
    Looked,
    // What the player made of the character and may lose: crystals, resources, items, experience,
    // its name and class.
    Progress,
    // Progress that only grows as the player plays: games, blocks popped, time played, levels,
    // challenges, records.
    Counted,
};

// One row of the table: a value's path (its scopes and its key joined by "/") or the path of a
// scope, which then covers everything under it; a path ending in "_" covers the keys numbered
// after it ("unlockable_level_0", "unlockable_level_1"...).
struct Field
{
    std::string_view path;
    Kind kind;
};

std::span<Field const> fields();

// The kind of the value at `path`: the table's longest row that covers it. A value the table does
// not name is progress (a new field counts until the table says otherwise).
Kind kindOf(std::string_view path);
// Whether the table names the value at `path`.
bool isNamed(std::string_view path);

// One value of the account's tree, as text (numbers in their shortest exact form).
struct Value
{
    std::string path;
    Kind kind;
    std::string text;
};
// Every value of the account, in the order the account writes them.
std::vector<Value> valuesOf(PlayerAccount& account);

// The account's progress as one text: the path and value of every progress value (Progress and
// Counted), in order. Two copies hold the same progress when these are equal.
std::string progressOf(PlayerAccount& account);
// A short fingerprint of progressOf (16 hexadecimal digits), kept to tell later whether a copy was
// played since.
std::string fingerprintOf(PlayerAccount& account);
// Whether `text` has the form of a fingerprint (as the account file holds one).
bool isFingerprint(std::string_view text);

} // namespace AccountProgress
