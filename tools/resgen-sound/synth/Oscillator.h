#pragma once

#include "synth/Random.h"

namespace resgen {

// One full turn in radians, the phase step of every generated wave.
inline constexpr double kTwoPi = 6.283185307179586476925;

enum class Wave { Sine, Triangle, Saw, Square, Noise };

// Phase-accumulating oscillator; saw and square are band-limited with polyBLEP so
// high notes do not alias into harsh whistles.
class Oscillator
{
public:
    Oscillator(Wave wave, int sampleRate, uint64_t seed = 1) : m_wave(wave), m_rate(sampleRate), m_noise(seed) {}

    void setPhase(double phase) { m_phase = phase; }
    // One sample at the given frequency in Hz (may change every sample for sweeps).
    float next(double frequency);

private:
    Wave m_wave;
    int m_rate;
    double m_phase = 0.0;
    Random m_noise;
};

double midiToHz(double midi);

} // namespace resgen
