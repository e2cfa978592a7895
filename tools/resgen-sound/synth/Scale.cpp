/*
 * Converts between scale degrees and MIDI notes, seven degrees to an octave.
 */
#include "synth/Scale.h"

#include <cstdlib>

namespace resgen {

int Scale::note(int degree) const
{
    // Rounds down for negative degrees so index stays within 0 to 6: degree -1 gives octave -1 and
    // index 6, which is note 59 in C major from 60.
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int index = degree - octave * 7;
    return root + octave * 12 + steps[static_cast<size_t>(index)];
}

std::vector<int> Scale::chord(int degree, int size) const
{
    std::vector<int> degrees;
    for (int i = 0; i < size; ++i)
        degrees.push_back(degree + 2 * i);
    return degrees;
}

int Scale::degreeNear(int midi) const
{
    int best = 0;
    int bestDistance = 1000;
    for (int d = -21; d <= 35; ++d) {
        int distance = std::abs(note(d) - midi);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = d;
        }
    }
    return best;
}

} // namespace resgen
