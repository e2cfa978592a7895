#pragma once
// The time of the newest news item the player has seen, as the ticker keeps it: exact seconds
// since 1970 in memory, and in its save file both exactly and, for builds that know only that
// field, as a 32-bit float. A float steps by 128 s at today's times, so a float alone would make
// a news item look older or newer than it is.

namespace LastSeenTime {

// Nothing seen yet: every news item is newer.
extern double const kNothingSeen;

// The save file's float field for a time: the nearest float (nothing seen stays the lowest float).
float asStoredFloat(double seconds);

// The latest time that a float field written by an earlier build stands for: every time rounding
// to it counts as seen, so the item that build saw last is not shown again.
double latestTimeStoredAs(float stored);

// A news item counts as seen by its time when it is not newer than the last one seen.
inline bool isSeen(double itemSeconds, double lastSeenSeconds) { return itemSeconds <= lastSeenSeconds; }

} // namespace LastSeenTime
