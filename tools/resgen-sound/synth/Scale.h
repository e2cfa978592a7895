#pragma once

#include <array>
#include <vector>

namespace resgen {

// A seven-note key: every pitch a track uses comes from here, so each piece stays in
// one key.
struct Scale
{
    int root = 60;              // MIDI note of the tonic
    std::array<int, 7> steps{}; // semitones above the tonic

    static Scale major(int root) { return {root, {0, 2, 4, 5, 7, 9, 11}}; }
    static Scale minor(int root) { return {root, {0, 2, 3, 5, 7, 8, 10}}; }
    static Scale dorian(int root) { return {root, {0, 2, 3, 5, 7, 9, 10}}; }
    static Scale mixolydian(int root) { return {root, {0, 2, 4, 5, 7, 9, 10}}; }
    static Scale harmonicMinor(int root) { return {root, {0, 2, 3, 5, 7, 8, 11}}; }

    // MIDI note of a scale degree counted from the tonic (may be negative or above 6).
    int note(int degree) const;
    // Degrees of the triad (or seventh when `size` is 4) built on a degree.
    std::vector<int> chord(int degree, int size = 3) const;
    // The scale degree nearest to a MIDI note (ties go down).
    int degreeNear(int midi) const;
};

} // namespace resgen
